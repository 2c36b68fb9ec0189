// Each engine type registers itself beside its class (registerType); this calls them in order.
#include "engine/audio/Audio.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Light.h"
#include "engine/render/Render.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/UiTypes.h"

namespace eng {

void registerEngineTypes() {
    auto& r = TypeRegistry::global();
    if (r.find("Button")) {
        return;
    }
    registerUiTypes();
    AudioSource::registerType(r);
    Camera::registerType(r);
    TextureProperty::registerType(r);
    Material::registerType(r);
    MeshRenderer::registerType(r);
    Light::registerType(r);
    RenderSettings::registerType(r);
    Skybox::registerType(r);
    FlareLayer::registerType(r);
    AnimationPlayer::registerType(r);
    registerPhysicsTypes();
}

} // namespace eng
