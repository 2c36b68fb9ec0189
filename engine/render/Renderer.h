// The engine's renderer: one per engine, the headless one unless a frontend
// installs its own (Engine::setRenderer). Once per frame, after late update and
// before the GUI pass, the engine calls drawFrame(engine), which draws every enabled
// camera on an active object (Subsystems::cameras()), lowest depth first; cameras of
// equal depth draw in the order they were switched on.
//
// A renderer draws one camera in renderCamera(): for every object of the frame's
// render list (RenderList.h: active objects with an enabled MeshRenderer) on a layer in
// the camera's culling mask it first calls ObjectStore::willRenderObject(object)
// (Camera::current(engine) is the camera), which may itself draw other cameras, then draws
// the object. The per-pixel light budget is the quality setting
// QualitySettings::pixelLightCount(), read per camera.
//
// The engine holds one renderer (`eng::Renderer`, engine/render/Renderer.h); the headless one is
// the default and a frontend installs its own with `Engine::setRenderer`. The headless renderer
// draws nothing but keeps, per camera, the objects its last render drew (active, enabled
// `MeshRenderer`, layer in the culling mask, in hierarchy order), the per-pixel light budget
// (`QualitySettings::pixelLightCount()`) and whether culling was inverted. The frame's draw
// takes the enabled cameras on active objects from the engine's camera list
// (`Subsystems::cameras()`, kept by the cameras as they are switched on and off), lowest `depth`
// first, equal depths in the order they were switched on; a frame without cameras costs nothing
// however large the scene. `Camera::render()` draws a camera at once, switched off or not;
// drawing one camera from inside another's will-render callback is allowed (reflections).
//
// Objects count the switched-on cameras and mesh renderers on and below them
// (`GameObject::drawablesBelow`). Every renderer draws from one render list
// (engine/render/RenderList.h), collected once per frame by one rule: active objects in
// hierarchy order (persistent last) with their switched-on mesh renderers and world matrices,
// leaving out subtrees with none; each camera of the frame culls that list
// (`Renderer::holdRenderList`). An object switched off during the frame's draw (by a will-render
// callback) is skipped by the cameras after that; one switched on there is drawn from the next
// frame. They also count the switched-on components with a will-render callback
// (`GameObject::willRenderBelow`). The headless renderer records what each camera draws only
// when asked (`HeadlessRenderer::recordDraws(true)`, as the render tests do); otherwise it walks
// only the subtrees with will-render callbacks and calls them as the full walk would, in the
// same order, so a headless frame costs what its mirrors cost, not what its scene holds. A
// component that gains the callback in the middle of a camera's draw is called from that
// camera's next draw.
#pragma once

#include "engine/core/Handle.h"
#include "engine/render/RenderList.h"

#include <unordered_map>
#include <vector>

namespace eng {

class Camera;
class Subsystems;
class GameObject;
class RenderTexture;

class Renderer {
public:
    virtual ~Renderer() = default;

    // Draws the camera into its target texture, or its viewport of the screen.
    // Called through Camera::render(), which sets Camera::current(engine).
    virtual void renderCamera(Camera& camera) = 0;
    // Draws the engine's frame cameras; a frontend may override to bracket them.
    virtual void drawFrame(Subsystems& engine);
    // Front faces become back faces while set (mirrored views flip the winding).
    virtual void setInvertCulling(bool invert) { invertCulling_ = invert; }
    bool invertCulling() const { return invertCulling_; }
    // The texture is about to go away: free what the renderer keeps for it.
    virtual void releaseRenderTexture(RenderTexture& /*texture*/) {}

protected:
    // The frame's render list while it is held: drawFrame collects it once for all its
    // cameras; a camera drawn outside the frame's draw collects it at once, and the cameras
    // it draws from its will-render callbacks read the same list.
    class HeldList {
    public:
        explicit HeldList(Renderer& r) : renderer_(r) { ++renderer_.listHolds_; }
        ~HeldList() { --renderer_.listHolds_; }
        HeldList(const HeldList&) = delete;
        HeldList& operator=(const HeldList&) = delete;
        const RenderList& operator*() const { return renderer_.list_; }
        const RenderList* operator->() const { return &renderer_.list_; }

    private:
        Renderer& renderer_;
    };
    HeldList holdRenderList(Subsystems& engine);
    // What this renderer's list holds: every drawable (the default), or only the subtrees
    // with will-render callbacks; and whether entries carry their world matrices.
    virtual RenderList::Scope renderListScope() const { return RenderList::Scope::Everything; }
    virtual bool renderListMatrices() const { return true; }

private:
    bool invertCulling_ = false;
    std::vector<Handle<Camera>> frameCameras_;
    RenderList list_;
    int listHolds_ = 0;
};

// Draws nothing; counts each camera's renders and, on request, records what each
// camera would draw, for tests and tools. Either way it calls willRenderObject for
// every object the camera would draw, in drawing order. Without the record it finds
// those objects only below GameObject::willRenderBelow() (a game frame then costs what
// its will-render callbacks cost, not what its scene holds); a component that gains the
// callback during a camera's draw is called from that camera's next draw.
class HeadlessRenderer : public Renderer {
public:
    struct Draw {
        Handle<Camera> camera;
        // The objects drawn by the camera's last render, in drawing order (while
        // recordDraws is on; empty otherwise).
        std::vector<Handle<GameObject>> objects;
        int renders = 0;              // renders of this camera so far
        std::uint64_t frame = 0;      // frame count of the last render
        int pixelLightCount = 0;      // the per-pixel light budget of the last render
        bool invertedCulling = false; // culling was inverted during the last render
    };

    void renderCamera(Camera& camera) override;
    void drawFrame(Subsystems& engine) override;

    // The record of that camera, or nullptr when it has never been drawn.
    const Draw* lastDraw(const Camera& camera) const;
    // Renders of every camera so far.
    int totalRenders() const { return totalRenders_; }
    // Whether renders record the objects they draw (off by default).
    void recordDraws(bool on) { recording_ = on; }
    bool recordsDraws() const { return recording_; }

protected:
    RenderList::Scope renderListScope() const override {
        return recording_ ? RenderList::Scope::Everything : RenderList::Scope::WillRenderOnly;
    }
    bool renderListMatrices() const override { return false; }

private:
    std::unordered_map<std::uint32_t, Draw> draws_; // by the camera's handle slot
    int totalRenders_ = 0;
    bool recording_ = false;
};

} // namespace eng
