/*
 * One class serves all three triggers, and the name of its own object picks the blend. An entry
 * computes a yaw and a uniform size and writes them to the entering collider's object, replacing
 * its local rotation and scale.
 */
#include "game/mission/triggercheck.h"

#include "engine/core/GameObject.h"
#include "engine/math/Math.h"
#include "engine/reflect/Reflect.h"
#include "engine/time/Time.h"

namespace hauler::mission {

void triggercheck::onTriggerEnter(eng::Collider& other) {
    // t stays tiny at ordinary frame rates, so the start values of each blend win.
    float t = eng::clamp01(eng::Time::deltaTime() * 0.1f);
    const std::string& name = gameObject().name();
    float yaw = 0;
    float size = 0;
    if (name == "1") {
        // At 0.02 s per frame t is 0.002, which gives a yaw of 29.94 and a size of 0.7006.
        yaw = eng::lerp(30, 0, t);
        size = eng::lerp(0.7f, 1, t);
    } else if (name == "2") {
        yaw = eng::lerp(0, -30, t);
        size = eng::lerp(1, 0.7f, t);
    } else if (name == "3") {
        yaw = eng::lerp(-30, 0, t);
        size = eng::lerp(0.7f, 1, t);
    } else {
        // A trigger with another name leaves the entering object untouched.
        return;
    }
    eng::Transform& target = other.gameObject().transform();
    target.setLocalEulerAngles({0, yaw, 0});
    target.setLocalScale({size, size, size});
}

void triggercheck::registerType(eng::TypeRegistry& r) {
    r.component<triggercheck>("triggercheck");
}

} // namespace hauler::mission
