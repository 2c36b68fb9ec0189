// Lights as data: the window's renderer draws the scene with the first enabled directional
// light (with its shadow map); headless runs keep them as plain components.
#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace eng {

class Subsystems;

class TypeRegistry;

enum class LightType { Directional, Point, Spot };
enum class LightShadows { None, Hard, Soft };

class Light : public Component {
public:
    static void registerType(TypeRegistry& r);
    LightType type = LightType::Directional; // only directional lights are drawn
    Color color{1, 0.96f, 0.88f, 1};
    float intensity = 1;
    LightShadows shadows = LightShadows::Soft; // soft: filtered edges
    float shadowStrength = 1; // 0: shadows leave the light as it is, 1: only ambient remains
    float shadowBias = 0.05f; // world units the receiver is pushed toward the light

    // The light shines along its object's forward axis.
    Vec3 direction() const;
    bool castsShadows() const { return shadows != LightShadows::None && shadowStrength > 0; }
    // The first enabled directional light on an active object of `engine`, or nullptr.
    static Light* main(const Subsystems& engine);
};

} // namespace eng
