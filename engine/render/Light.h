// Lights as data: the window's renderer draws the scene with the first enabled directional
// light (with its shadow map); headless runs keep them as plain components.
#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"

#include <string>

namespace eng {

class TypeRegistry;

class Light : public Component {
public:
    static void registerType(TypeRegistry& r);
    std::string type = "directional"; // "directional" | "point" | "spot"; only directional is drawn
    Color color{1, 0.96f, 0.88f, 1};
    float intensity = 1;
    std::string shadows = "soft"; // "none" | "hard" | "soft" (filtered edges)
    float shadowStrength = 1;     // 0: shadows leave the light as it is, 1: only ambient remains
    float shadowBias = 0.05f;     // world units the receiver is pushed toward the light

    // The light shines along its object's forward axis.
    Vec3 direction() const;
    bool castsShadows() const { return shadows != "none" && shadowStrength > 0; }
    // The first enabled directional light on an active object, or nullptr.
    static Light* main();
};

} // namespace eng
