#include "game/mission/loadbox.h"

#include "engine/physics/Physics.h"
#include "engine/reflect/Reflect.h"
#include "engine/run/Engine.h"
#include "platform/vehicle/TruckController.h"

namespace hauler::mission {

void loadbox::onTriggerEnter(eng::Collider& other) {
    if (!other.gameObject().compareTag("Player")) {
        return;
    }
    // The first tagged object, not the collider that entered.
    car = eng::findWithTag("Player");
    fade->setActive(true);
    // No once-only guard: every tagged entry starts another load; the first to
    // finish switches this zone off, which ends the others.
    startSequence(loadluggage());
}

eng::Sequence loadbox::loadluggage() {
    co_await eng::WaitForSeconds(1.5f);
    // A truck without a body or controller is still loaded: only the missing part is skipped.
    if (car) {
        if (auto* body = car->getComponent<eng::PhysicsBody>()) {
            body->setKinematic(true);
        }
        if (auto* truck = car->getComponent<vehicle::TruckController>()) {
            truck->setEnabled(false);
        }
    }
    load->setActive(true);
    co_await eng::WaitForSeconds(1);
    co_await eng::WaitForSeconds(2);
    if (car) {
        if (auto* truck = car->getComponent<vehicle::TruckController>()) {
            truck->setEnabled(true);
        }
        if (auto* body = car->getComponent<eng::PhysicsBody>()) {
            body->setKinematic(false);
        }
    }
    fade->setActive(false);
    gameObject().setActive(false);
}

void loadbox::registerType(eng::TypeRegistry& r) {
    r.component<loadbox>("loadbox")
        .field("load", &loadbox::load)
        .field("fade", &loadbox::fade)
        .field("car", &loadbox::car);
}

} // namespace hauler::mission
