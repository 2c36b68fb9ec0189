/*
 * Polls for the press each frame, so holding the button yields one shot, and gives each new copy
 * its speed and its end of life in the same frame.
 */
#include "game/mission/Fire_scripts.h"

#include "engine/physics/Physics.h"
#include "engine/reflect/Reflect.h"
#include "engine/run/Engine.h"
#include "platform/touch/TouchInput.h"

namespace hauler::mission {

void Fire_scripts::update() {
    if (!touch::getMouseButtonDown(0)) {
        return;
    }
    const eng::Transform& spawn = bulletSpawn->transform();
    eng::GameObject* copy = eng::instantiate(*bullet, spawn.position(), spawn.rotation());
    if (!copy) {
        return; // the engine has logged why the copy could not be made
    }
    // The copy has taken the spawn's rotation, so its own forward is the firing direction. A
    // template without a body still appears and expires, but is given no velocity.
    if (auto* body = copy->getComponent<eng::PhysicsBody>()) {
        body->setVelocity(copy->transform().forward() * 60);
    }
    eng::destroy(*copy, 2);
}

void Fire_scripts::registerType(eng::TypeRegistry& r) {
    r.component<Fire_scripts>("Fire_scripts")
        .field("bullet", &Fire_scripts::bullet)
        .field("bulletSpawn", &Fire_scripts::bulletSpawn);
}

} // namespace hauler::mission
