// A flat object that shows a live reflection. Each time a camera is about to draw the
// object, the scene is drawn once more from that camera's mirror image into a square
// render texture, with the near plane bent onto the mirror so that nothing behind the
// mirror leaks in, and the texture goes to the object's materials as "_ReflectionTex".
// The mirror plane passes through the object's position with its local up as normal.
#pragma once

#include "engine/core/Component.h"
#include "engine/math/Mat4.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"

#include <cstdint>
#include <map>

namespace eng {
class TypeRegistry;
}

namespace hauler::services {

class MirrorReflection : public eng::Component {
public:
    // Registers the type, its fields and operations under its authored name.
    static void registerType(eng::TypeRegistry& r);

    bool m_DisablePixelLights = true; // draw the reflection with no per-pixel lights
    int m_TextureSize = 256;          // pixels, width and height
    float m_ClipPlaneOffset = 0.07f;  // world units along the mirror's normal
    int m_ReflectLayers = -1;         // layer mask; layer 4 is never reflected
    // One hidden reflection camera per viewing camera, by the viewer's instance number.
    struct ReflectionCamera {
        eng::Handle<eng::Camera> viewer;
        eng::Handle<eng::Camera> camera;
    };
    std::map<std::int64_t, ReflectionCamera> m_ReflectionCameras;
    eng::RenderTextureRef m_ReflectionTexture;
    int m_OldReflectionTextureSize = 0; // the size m_ReflectionTexture was made with
    // The class-wide s_InsideRendering is the run's hauler::ServicesState::s_InsideRendering.

    void onWillRenderObject() override;
    void onDisable() override;

    // The reflection through the plane (a, b, c, d) with a unit normal (a, b, c).
    static eng::Mat4 CalculateReflectionMatrix(eng::Vec4 plane);
    // The plane through `pos` with normal `normal`, pushed m_ClipPlaneOffset along the
    // normal, in the camera's space; `sideSign` 1 keeps the normal's side.
    eng::Vec4 CameraSpacePlane(const eng::Camera& cam, eng::Vec3 pos, eng::Vec3 normal,
                               float sideSign) const;
    // The reflection camera of `viewer`, made (with the texture) when missing.
    eng::Camera& CreateMirrorObjects(eng::Camera& viewer);
    static void UpdateCameraModes(const eng::Camera& src, eng::Camera& dest);

private:
    void renderReflection(eng::Camera& viewer);
};

} // namespace hauler::services
