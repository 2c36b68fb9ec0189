/*
 * Renders a mirror image for each camera that is about to draw the object. onWillRenderObject()
 * filters out the cases with nothing to draw and raises a run-wide flag; renderReflection() then
 * gets the texture and a hidden camera from CreateMirrorObjects(), copies the viewer's settings,
 * derives view and projection from the mirror plane, and draws. The pixel light count and the
 * inverted culling are global to the draw and are put back after it. onDisable() releases the
 * texture and the cameras, and the next draw builds them again.
 */
#include "game/services/MirrorReflection.h"

#include "engine/core/GameObject.h"
#include "engine/io/Device.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Render.h"
#include "engine/render/RenderCodecs.h"
#include "engine/render/Renderer.h"
#include "engine/run/Engine.h"
#include "game/state/GameState.h"

#include <string>

namespace hauler::services {

namespace {
constexpr int kNeverReflectedLayer = 4;
const char* const kReflectionProperty = "_ReflectionTex";
} // namespace

void MirrorReflection::onWillRenderObject() {
    auto* rend = getComponent<eng::MeshRenderer>();
    eng::Camera* cam = eng::Camera::current(gameObject().engine());
    bool& insideRendering = hauler::gameState().services.s_InsideRendering;
    // A nested call, made while a reflection is being drawn, leaves here before Reset exists, so
    // it cannot clear the flag that the outer draw still needs.
    if (!enabled() || !rend || !rend->enabled() || rend->materials.empty() || !cam ||
        insideRendering) {
        return;
    }
    insideRendering = true;
    // Whatever goes wrong below, the next mirror may draw again.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{insideRendering};
    renderReflection(*cam);
}

void MirrorReflection::renderReflection(eng::Camera& cam) {
    // This comes first because it also makes or resizes m_ReflectionTexture, which is used as the
    // render target below.
    eng::Camera& reflectionCamera = CreateMirrorObjects(cam);

    eng::Vec3 pos = transform().position();
    eng::Vec3 normal = transform().up();

    int oldPixelLightCount = eng::QualitySettings::pixelLightCount();
    if (m_DisablePixelLights) {
        eng::QualitySettings::setPixelLightCount(0);
    }

    UpdateCameraModes(cam, reflectionCamera);

    // The offset moves the plane along its normal: a mirror at height 2 facing straight up, with
    // offset 0.07, gives d = -2.07, which is the plane y = 2.07.
    float d = -eng::Vec3::dot(normal, pos) - m_ClipPlaneOffset;
    eng::Vec4 reflectionPlane{normal.x, normal.y, normal.z, d};
    eng::Mat4 reflection = CalculateReflectionMatrix(reflectionPlane);
    eng::Vec3 oldpos = cam.transform().position();
    eng::Vec3 newpos = reflection.multiplyPoint(oldpos);
    // The matrices act from right to left: a world point is first mirrored, then taken into the
    // viewer's camera space.
    reflectionCamera.setWorldToCameraMatrix(cam.worldToCameraMatrix() * reflection);

    // CameraSpacePlane() reads the reflection camera's view matrix, so that matrix must already be
    // set.
    eng::Vec4 clipPlane = CameraSpacePlane(reflectionCamera, pos, normal, 1.0f);
    reflectionCamera.setProjectionMatrix(cam.calculateObliqueMatrix(clipPlane));

    // Bit 4 is cleared from the mask: with m_ReflectLayers at -1, all bits set, the result is
    // every layer except 4.
    reflectionCamera.cullingMask = ~(1 << kNeverReflectedLayer) & m_ReflectLayers;
    reflectionCamera.targetTexture = m_ReflectionTexture;

    eng::Renderer& renderer = gameObject().engine().renderer();
    // Mirroring reverses the winding of triangles, so without inverted culling the reflection
    // would show back faces and drop the front ones.
    renderer.setInvertCulling(true);
    reflectionCamera.transform().setPosition(newpos);
    eng::Vec3 euler = cam.transform().eulerAngles();
    reflectionCamera.transform().setEulerAngles({0, euler.y, euler.z});
    eng::Handle<eng::Camera> reflected(&reflectionCamera);
    reflectionCamera.render();
    // The draw ran other components' callbacks: take nothing for granted after it.
    if (reflected) {
        reflected->transform().setPosition(oldpos);
    }
    renderer.setInvertCulling(false);

    // The renderer is looked up afresh because the draw may have removed it. Materials that lack
    // the property are passed over.
    if (auto* rend = getComponent<eng::MeshRenderer>()) {
        for (eng::Material& mat : rend->materials) {
            if (mat.hasProperty(kReflectionProperty)) {
                mat.setTexture(kReflectionProperty, m_ReflectionTexture);
            }
        }
    }

    if (m_DisablePixelLights) {
        eng::QualitySettings::setPixelLightCount(oldPixelLightCount);
    }
}

// Clearing the reference is enough to force a new texture later, even though
// m_OldReflectionTextureSize keeps its value, because CreateMirrorObjects() tests the reference
// first.
void MirrorReflection::onDisable() {
    if (m_ReflectionTexture) {
        m_ReflectionTexture->destroy();
    }
    m_ReflectionTexture = nullptr;
    for (auto& [id, entry] : m_ReflectionCameras) {
        if (entry.camera) {
            eng::destroyImmediate(entry.camera->gameObject());
        }
    }
    m_ReflectionCameras.clear();
}

eng::Camera& MirrorReflection::CreateMirrorObjects(eng::Camera& currentCamera) {
    // Changing m_TextureSize, say from 256 to 512, takes effect here at the next draw: the old
    // texture is destroyed before its replacement is made.
    if (!m_ReflectionTexture || m_OldReflectionTextureSize != m_TextureSize) {
        if (m_ReflectionTexture) {
            m_ReflectionTexture->destroy();
        }
        m_ReflectionTexture = eng::RenderTexture::create(
            m_TextureSize, m_TextureSize, 16, "__MirrorReflection" + std::to_string(instanceId()));
        m_ReflectionTexture->dontSave = true;
        m_OldReflectionTextureSize = m_TextureSize;
    }

    // Reflection cameras of viewers that are gone serve nobody.
    std::erase_if(m_ReflectionCameras, [](const auto& entry) {
        if (entry.second.viewer) {
            return false;
        }
        // The entry holds this mirror's handle to the hidden camera, so the camera's object has to
        // go before the entry is erased.
        if (entry.second.camera) {
            eng::destroyImmediate(entry.second.camera->gameObject());
        }
        return true;
    });

    // A viewer seen for the first time gets an empty entry, whose camera handle fails the test
    // below, so a camera is built for it. Later draws for the same viewer reuse that camera.
    ReflectionCamera& entry = m_ReflectionCameras[currentCamera.instanceId()];
    if (entry.camera) {
        return *entry.camera;
    }
    eng::GameObject& go = gameObject().engine().objects().createObject(
        "Mirror Refl Camera id" + std::to_string(instanceId()) + " for " +
        std::to_string(currentCamera.instanceId()));
    auto& reflectionCamera = go.addComponent<eng::Camera>();
    go.addComponent<eng::Skybox>();
    // A disabled camera takes no part in the normal frame; it draws only when renderReflection()
    // calls render().
    reflectionCamera.setEnabled(false);
    go.transform().setPositionAndRotation(transform().position(), transform().rotation());
    go.addComponent<eng::FlareLayer>();
    go.setHideFlags(eng::kHideAndDontSave);
    entry.viewer = eng::Handle<eng::Camera>(&currentCamera);
    entry.camera = eng::Handle<eng::Camera>(&reflectionCamera);
    return reflectionCamera;
}

// Runs before every reflection draw, so a change to the viewer's lens or background shows up in
// the next reflection.
void MirrorReflection::UpdateCameraModes(const eng::Camera& src, eng::Camera& dest) {
    dest.clearFlags = src.clearFlags;
    dest.backgroundColor = src.backgroundColor;
    if (src.clearFlags == eng::CameraClearFlags::Skybox) {
        auto* sky = src.getComponent<eng::Skybox>();
        auto* mysky = dest.getComponent<eng::Skybox>();
        if (mysky) {
            // Switching the copy off keeps a material from an earlier draw out of this one when
            // the viewer has no skybox material of its own now.
            if (!sky || !sky->hasMaterial()) {
                mysky->setEnabled(false);
            } else {
                mysky->setEnabled(true);
                mysky->material = sky->material;
            }
        }
    }
    dest.farClipPlane = src.farClipPlane;
    dest.nearClipPlane = src.nearClipPlane;
    dest.orthographic = src.orthographic;
    dest.fieldOfView = src.fieldOfView;
    dest.setAspect(src.aspect());
    dest.orthographicSize = src.orthographicSize;
}

eng::Vec4 MirrorReflection::CameraSpacePlane(const eng::Camera& cam, eng::Vec3 pos,
                                             eng::Vec3 normal, float sideSign) const {
    eng::Vec3 offsetPos = pos + normal * m_ClipPlaneOffset;
    eng::Mat4 m = cam.worldToCameraMatrix();
    eng::Vec3 cpos = m.multiplyPoint(offsetPos);
    // The normal is a direction, so it is transformed without translation, unlike the point. Unit
    // length makes the fourth component a distance: a point (0, 0, -5) with normal (0, 0, -1)
    // gives (0, 0, -1, -5), which is zero at that point.
    eng::Vec3 cnormal = m.multiplyVector(normal).normalized() * sideSign;
    return {cnormal.x, cnormal.y, cnormal.z, -eng::Vec3::dot(cpos, cnormal)};
}

// Each point p moves to p - 2(n·p + d)n, which is a true reflection only for a unit normal. For
// the plane (0, 1, 0, -2), height 5 becomes -5 + 4 = -1, while height 2, on the plane, stays 2.
eng::Mat4 MirrorReflection::CalculateReflectionMatrix(eng::Vec4 plane) {
    const float a = plane.x, b = plane.y, c = plane.z, d = plane.w;
    return eng::Mat4::fromRows({{
        {1 - 2 * a * a, -2 * a * b, -2 * a * c, -2 * a * d},
        {-2 * b * a, 1 - 2 * b * b, -2 * b * c, -2 * b * d},
        {-2 * c * a, -2 * c * b, 1 - 2 * c * c, -2 * c * d},
        {0, 0, 0, 1},
    }});
}

void MirrorReflection::registerType(eng::TypeRegistry& r) {
    r.component<MirrorReflection>("MirrorReflection")
        .field("m_DisablePixelLights", &MirrorReflection::m_DisablePixelLights)
        .field("m_TextureSize", &MirrorReflection::m_TextureSize)
        .field("m_ClipPlaneOffset", &MirrorReflection::m_ClipPlaneOffset)
        .field("m_ReflectLayers", &MirrorReflection::m_ReflectLayers)
        .field("m_ReflectionTexture", &MirrorReflection::m_ReflectionTexture)
        .field("m_OldReflectionTextureSize", &MirrorReflection::m_OldReflectionTextureSize)
        .staticField("s_InsideRendering",
                     &hauler::runField<&hauler::GameState::services,
                                       &hauler::ServicesState::s_InsideRendering>);
}

} // namespace hauler::services
