/*
 * Finds the scene's main light and its render settings by one shared search: the first enabled
 * component of a type, on an active object, that passes a test. Nothing is cached, so a
 * switched-off component is passed over at the next call.
 */
#include "engine/render/Light.h"

#include "engine/core/Subsystems.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/RenderCodecs.h"
#include "engine/render/RenderSettings.h"

namespace eng {

namespace {
template <class T, class Pred> T* firstEnabled(const Subsystems& engine, Pred pred) {
    T* found = nullptr;
    engine.objects().forEachActive([&](GameObject& go) {
        // Components looked at in place: no list per object, every frame.
        for (const auto& owned : go.components()) {
            auto* c = dynamic_cast<T*>(owned.get());
            // A rejected component doesn't end the search: a point light is skipped and a
            // directional one after it, even on the same object, is found.
            if (c && c->enabled() && pred(*c)) {
                found = c;
                break;
            }
        }
        return found != nullptr;
    });
    return found;
}
} // namespace

Vec3 Light::direction() const {
    return gameObject().transform().forward();
}

Light* Light::main(const Subsystems& engine) {
    return firstEnabled<Light>(engine,
                               [](const Light& l) { return l.type == LightType::Directional; });
}

const RenderSettings& RenderSettings::current(const Subsystems& engine) {
    // Static because a reference to it is returned: a scene without settings shares this one
    // read-only instance.
    static const RenderSettings defaults;
    const RenderSettings* found =
        firstEnabled<RenderSettings>(engine, [](const RenderSettings&) { return true; });
    return found ? *found : defaults;
}

void Light::registerType(TypeRegistry& r) {
    r.component<Light>("Light")
        .field("type", &Light::type)
        .field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("shadows", &Light::shadows)
        .field("shadowStrength", &Light::shadowStrength)
        .field("shadowBias", &Light::shadowBias);
}

} // namespace eng
