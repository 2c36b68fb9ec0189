/*
 * Fills the global type registry with the engine's built-in components and records, binding text
 * names to member pointers so that fields and operations can be reached by name. A guard makes a
 * repeat call return at once; otherwise the UI types, the types listed here and the physics types
 * go in, in that order. The strings stand apart from the C++ identifiers, so renaming a member
 * leaves its registered name as it was, while changing a string changes what callers must ask for.
 */
#include "engine/audio/Audio.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Light.h"
#include "engine/render/Render.h"
#include "engine/render/RenderCodecs.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/UiTypes.h"

namespace eng {

void registerEngineTypes() {
    auto& r = TypeRegistry::global();
    // "Button" stands for the whole set: once the registry knows that name, none of the
    // registrations below run. Nothing else may register it ahead of the first call, or the types
    // here would stay unknown.
    if (r.find("Button")) {
        return;
    }
    registerUiTypes();
    // Values are bound with field and callable members with op, so play and stop are run by name
    // while clip, volume and loop are data.
    r.component<AudioSource>("AudioSource")
        .field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("loop", &AudioSource::loop)
        .op("play", &AudioSource::play)
        .op("stop", &AudioSource::stop);
    r.component<Camera>("Camera")
        .field("fieldOfView", &Camera::fieldOfView)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("depth", &Camera::depth)
        .field("rect", &Camera::rect)
        .field("cullingMask", &Camera::cullingMask)
        .field("clearFlags", &Camera::clearFlags)
        .field("backgroundColor", &Camera::backgroundColor)
        .field("orthographic", &Camera::orthographic)
        .field("orthographicSize", &Camera::orthographicSize)
        .field("targetTexture", &Camera::targetTexture)
        .op("render", &Camera::render);
    r.record<TextureProperty>("TextureProperty")
        .field("name", &TextureProperty::name)
        .field("texture", &TextureProperty::texture)
        .field("renderTexture", &TextureProperty::renderTexture)
        .field("offset", &TextureProperty::offset)
        .field("scale", &TextureProperty::scale);
    r.record<Material>("Material")
        .field("name", &Material::name)
        .field("shader", &Material::shader)
        .field("color", &Material::color)
        .field("mainTexture", &Material::mainTexture)
        .field("mainTextureOffset", &Material::mainTextureOffset)
        .field("mainTextureScale", &Material::mainTextureScale)
        .field("textures", &Material::textures);
    r.component<MeshRenderer>("MeshRenderer")
        .field("mesh", &MeshRenderer::mesh)
        .field("materials", &MeshRenderer::materials);
    r.component<Light>("Light")
        .field("type", &Light::type)
        .field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("shadows", &Light::shadows)
        .field("shadowStrength", &Light::shadowStrength)
        .field("shadowBias", &Light::shadowBias);
    r.component<RenderSettings>("RenderSettings")
        .field("ambientLight", &RenderSettings::ambientLight)
        .field("fog", &RenderSettings::fog)
        .field("fogMode", &RenderSettings::fogMode)
        .field("fogColor", &RenderSettings::fogColor)
        .field("fogDensity", &RenderSettings::fogDensity)
        .field("fogStartDistance", &RenderSettings::fogStartDistance)
        .field("fogEndDistance", &RenderSettings::fogEndDistance)
        .field("skyTopColor", &RenderSettings::skyTopColor)
        .field("skyHorizonColor", &RenderSettings::skyHorizonColor)
        .field("skyGroundColor", &RenderSettings::skyGroundColor)
        .field("shadowDistance", &RenderSettings::shadowDistance);
    r.component<Skybox>("Skybox").field("material", &Skybox::material);
    // Registered by name alone, with no field or operation to reach through the registry.
    r.component<FlareLayer>("FlareLayer");
    r.component<AnimationPlayer>("AnimationPlayer").field("clips", &AnimationPlayer::clips);
    // Covered by the same guard as the UI types, so a second call repeats neither.
    registerPhysicsTypes();
}

} // namespace eng
