// The OpenGL 3.3 forward renderer of the window frontend, installed as the engine's
// renderer while the window is open.
//
// Supports: the built-in shapes and OBJ meshes, materials (colour, main texture with offset
// and scale; the shaders "standard" and "road" lit, "unlit", and "mirror" with its
// "_ReflectionTex" render texture projected in screen space), one directional light with a
// shadow map fitted to the camera's view and sized to its target, ambient light, fog, the
// sky gradient; cameras with their clear flags and background colour, viewport rectangle,
// depth order, culling mask, custom matrices and render-texture targets; the will-render
// hook for each object a camera draws; inverted culling for mirrored views. Copies of one
// mesh with the same shader and textures are drawn in one instanced call after frustum
// culling; batches are drawn near to far (large ground pieces last), and renderers that
// do not cast shadows stay out of the shadow pass. Views of at most 256 x 256 pixels
// draw without shadows.
// Does not support: point and spot lights, transparency sorting, sky-box cube maps (the sky
// is the gradient of RenderSettings), several materials per mesh (the first one draws the
// whole mesh), the per-pixel light count (there is only one light).
#pragma once

#include "engine/math/Mat4.h"
#include "engine/render/Renderer.h"
#include "frontend/render/Shaders.h"

#include <array>
#include <epoxy/gl.h>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace eng {
class Component;
class GameObject;
class MeshRenderer;
struct Mesh;
class RenderSettings;
class Light;
class Subsystems;
} // namespace eng

namespace frontend {

// What the cameras drew since the last reset; the stats overlay shows a frame's worth.
struct RenderStats {
    int drawCalls = 0;
    long triangles = 0;
    int objects = 0; // renderers drawn by the cameras (after culling)
    int cameras = 0;
};

class GlRenderer : public eng::Renderer {
public:
    using Planes = std::array<std::array<float, 4>, 6>;

    explicit GlRenderer(std::filesystem::path contentDir);
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Where cameras without a target texture draw: a framebuffer of width x height pixels.
    void setScreenTarget(GLuint fbo, int width, int height);

    void renderCamera(eng::Camera& camera) override;
    // Every camera in depth order; without one the screen target is cleared to black.
    void drawFrame(eng::Subsystems& engine) override;
    void releaseRenderTexture(eng::RenderTexture& texture) override;
    // The GL colour texture a camera draws into for that render texture; 0 until one has
    // (the UI shows render textures through this, e.g. the minimap).
    GLuint colorTexture(const eng::RenderTexture& texture) const;

    void resetStats() { stats_ = {}; }
    const RenderStats& stats() const { return stats_; }
    // Off: no shadow pass, whatever the light says.
    void setShadowsEnabled(bool on) { shadowsEnabled_ = on; }

private:
    struct GpuMesh {
        std::weak_ptr<const eng::Mesh> source;
        GLuint vao = 0, vertices = 0, indices = 0;
        GLsizei indexCount = 0;
        bool closed = false; // a built-in solid: its back faces alone cast its shadow
        eng::Vec3 centre;    // bounding sphere in mesh units
        float radius = 0;
    };
    struct Item {
        gl::ShaderKind kind;
        GLuint texture; // the main texture, or the reflection for the mirror shader
        const GpuMesh* mesh;
        std::array<float, 4> texST;
        eng::Mat4 model;
        eng::Color color;
        float reach = 0; // far side of the bounding sphere from the viewing camera
    };
    struct Batch {
        std::size_t first = 0, count = 0; // instances in the pass's instance data
        const Item* item = nullptr;       // the shared state (kind, texture, mesh)
    };
    struct Candidate {
        eng::Handle<eng::GameObject> object;
        eng::Mat4 model;
    };
    // One camera's draw; a camera drawn from inside another's will-render hook gets its own.
    struct Pass {
        std::vector<Candidate> candidates;
        std::vector<Item> items, casters;
        std::vector<Batch> batches, casterBatches;
    };
    struct View {
        eng::Mat4 view, proj, viewProj;
        eng::Vec3 position;
        float near = 0.3f, far = 1000;
        GLuint fbo = 0;
        int x = 0, y = 0, width = 1, height = 1;
        Planes planes{};
    };
    struct ShadowMap {
        GLuint fbo = 0, depth = 0;
        int size = 0;
    };
    struct TargetTexture {
        eng::Handle<eng::RenderTexture> texture;
        GLuint fbo = 0, color = 0, depth = 0;
    };

    const GpuMesh* gpuMesh(const std::shared_ptr<const eng::Mesh>& mesh);
    // The component as a switched-on mesh renderer with a mesh the GPU holds, or nullptr.
    const GpuMesh* drawable(eng::Component& component, eng::MeshRenderer*& renderer);
    GLuint texture(const std::string& path);
    TargetTexture& targetOf(eng::RenderTexture& texture);
    const ShadowMap& shadowMapFor(const View& view);
    const gl::Program& surfaceProgram(gl::ShaderKind kind, gl::ShadowFilter filter, bool textured);
    View viewOf(eng::Camera& camera);
    void collect(Pass& pass, const View& view, int cullingMask, bool casters);
    void collectObject(Pass& pass, eng::GameObject& go, const eng::Mat4& parent, const View& view,
                       int cullingMask, bool casters);
    bool fitShadow(const View& view, const eng::Light& light, float distance, int size);
    void upload(Pass& pass);
    void shadowPass(const Pass& pass, const ShadowMap& map);
    void drawBatch(const Batch& batch, const gl::Program& program);
    void drawSky(const View& view, const eng::RenderSettings& settings);
    void bindInstances(std::size_t first);

    std::filesystem::path contentDir_;
    std::map<const eng::Mesh*, GpuMesh> meshes_;
    std::map<std::string, GLuint> textures_;
    std::map<std::uint32_t, TargetTexture> targets_; // by the render texture's handle slot
    std::map<std::tuple<int, int, bool>, gl::Program> programs_;
    gl::Program depthProgram_;
    gl::Program skyProgram_;
    GLuint white_ = 0;
    GLuint black_ = 0;
    GLuint emptyVao_ = 0;
    GLuint instanceBuffer_ = 0;
    std::size_t instanceCapacity_ = 0;
    static constexpr int kMinShadowSize = 256, kMaxShadowSize = 2048;
    static constexpr int kShadowlessViewSize = 256; // views up to this many pixels each way
    std::map<int, ShadowMap> shadowMaps_;           // by size, one per target size class
    eng::Mat4 lightViewProj_ = eng::Mat4::identity();
    Planes shadowPlanes_{};
    bool shadowsEnabled_ = true;
    GLuint screenFbo_ = 0;
    int screenWidth_ = 1, screenHeight_ = 1;

    std::vector<std::unique_ptr<Pass>> passes_; // by nesting level, kept between frames
    std::size_t nesting_ = 0;
    std::vector<float> instanceData_;
    RenderStats stats_;
};

} // namespace frontend
