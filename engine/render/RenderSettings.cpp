/*
 * Registers the ambient light, fog, sky gradient and shadow distance of a scene as named fields of
 * a component; RenderCodecs.h supplies the codec that gives the fog mode its names.
 */
#include "engine/render/RenderSettings.h"

#include "engine/reflect/Reflect.h"
#include "engine/render/RenderCodecs.h"

namespace eng {

// Each string is the name its member is registered under, independent of the C++ name beside it.
void RenderSettings::registerType(TypeRegistry& r) {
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
}

} // namespace eng
