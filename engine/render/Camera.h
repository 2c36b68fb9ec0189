// Cameras as data: what a renderer needs to draw one (lens, viewport, layers,
// clearing, target) and the matrices it draws with. Matrices follow Mat4's
// conventions; a camera looks along its own +z.
//
// Camera space is the camera's own frame (x right, y up, z forward, left-handed like the
// world); projections map view depth near..far to clip z/w -1..1 with w = view z (OpenGL's
// clip conventions). The world-to-camera and projection matrices follow the transform and
// lens unless code sets them; calculateObliqueMatrix replaces the near plane by a
// camera-space plane.
#pragma once

#include "engine/core/Component.h"
#include "engine/math/Mat4.h"
#include "engine/math/Math.h"
#include "engine/render/RenderTexture.h"

#include <optional>
#include <vector>

namespace eng {

class Subsystems;

class TypeRegistry;

// What a camera clears before it draws. Scene files: "skybox", "solidColor",
// "depth", "nothing".
enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

class Camera : public Component {
public:
    static void registerType(TypeRegistry& r);
    float fieldOfView = 60; // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    float depth = 0;       // cameras with lower depth draw first
    Rect rect{0, 0, 1, 1}; // viewport, normalised to the screen (x, y from bottom left)
    int cullingMask = -1;  // bit n set: layer n is drawn
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
    bool orthographic = false;
    float orthographicSize = 5;     // half the view height, world units
    RenderTextureRef targetTexture; // none: the screen

    // The first enabled camera on an active object tagged "MainCamera", or nullptr.
    static Camera* main();
    // The camera `engine` is drawing right now, or nullptr outside its draws.
    static Camera* current(const Subsystems& engine);

    bool drawsLayer(int layer) const {
        return layer >= 0 && layer < 32 && (static_cast<unsigned>(cullingMask) >> layer) & 1u;
    }
    // The pixels it draws into: its target texture, else its share of the screen.
    int pixelWidth() const;
    int pixelHeight() const;
    // Width over height of the picture (set, or from pixelWidth / pixelHeight).
    float aspect() const;
    void setAspect(float aspect) { aspect_ = aspect; }
    void resetAspect() { aspect_.reset(); }

    // From the transform's position and rotation (scale is ignored) unless set.
    Mat4 worldToCameraMatrix() const;
    void setWorldToCameraMatrix(const Mat4& m) { worldToCamera_ = m; }
    void resetWorldToCameraMatrix() { worldToCamera_.reset(); }
    Mat4 cameraToWorldMatrix() const { return worldToCameraMatrix().inverse(); }
    // From the lens (perspective or orthographic) unless set.
    Mat4 projectionMatrix() const;
    void setProjectionMatrix(const Mat4& m) { projection_ = m; }
    void resetProjectionMatrix() { projection_.reset(); }
    // The projection with its near plane replaced by `clipPlane`, a plane in camera space
    // (a, b, c, d: points with a x + b y + c z + d > 0 are kept), far plane adjusted so
    // that the depth range stays usable.
    Mat4 calculateObliqueMatrix(Vec4 clipPlane) const;

    // Draws this camera now through the engine's renderer (current() is this camera
    // meanwhile, in its engine), whether the component is enabled or not.
    void render();

    // Joins and leaves the engine's list of cameras that draw every frame.
    void onEnable() override;
    void onDisable() override;

private:
    std::optional<float> aspect_;
    std::optional<Mat4> worldToCamera_;
    std::optional<Mat4> projection_;
};

// The engine's enabled cameras on active objects, in the order they were switched on:
// the frame's draw reads it instead of searching the scene.
class CameraList {
public:
    void add(Camera& camera);
    void remove(Camera& camera);
    const std::vector<Handle<Camera>>& cameras() const { return cameras_; }
    // The camera being drawn (Camera::current).
    const Handle<Camera>& drawing() const { return drawing_; }
    void setDrawing(Handle<Camera> camera) { drawing_ = std::move(camera); }

private:
    std::vector<Handle<Camera>> cameras_;
    Handle<Camera> drawing_;
};

} // namespace eng
