// How a scene is lit and shaded apart from its lights: ambient light, fog, the sky gradient
// and the shadow distance. A scene carries them as a component on any object; the first
// enabled one on an active object counts, and a scene without one gets the defaults below.
#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"

#include <string>

namespace eng {

class Subsystems;

class TypeRegistry;

enum class FogMode { Linear, Exponential, ExponentialSquared };

class RenderSettings : public Component {
public:
    static void registerType(TypeRegistry& r);
    Color ambientLight{0.36f, 0.38f, 0.42f, 1};
    bool fog = false;
    FogMode fogMode = FogMode::Linear;
    Color fogColor{0.62f, 0.7f, 0.78f, 1};
    float fogDensity = 0.01f;   // exponential modes, per world unit
    float fogStartDistance = 0; // linear mode, world units from the camera
    float fogEndDistance = 300;
    Color skyTopColor{0.23f, 0.44f, 0.78f, 1};
    Color skyHorizonColor{0.72f, 0.82f, 0.92f, 1};
    Color skyGroundColor{0.36f, 0.34f, 0.31f, 1};
    float shadowDistance = 80; // world units from the camera that shadows reach

    // The settings in force in `engine`: the first enabled RenderSettings on an active
    // object, else the defaults.
    static const RenderSettings& current(const Subsystems& engine);
};

} // namespace eng
