/*
 * Ends the level when the armed zone is entered: the trigger handler settles the shared run state
 * at once, and a sequence then freezes the body and shows the panel.
 */
#include "game/mission/levelcomplete.h"

#include "engine/audio/Audio.h"
#include "engine/reflect/Reflect.h"
#include "engine/run/Engine.h"
#include "game/mission/gameover.h"
#include "game/mission/levelndscript.h"
#include "game/state/GameState.h"
#include "platform/vehicle/TruckController.h"

namespace hauler::mission {

void levelcomplete::start() {
    // Whatever the player's mute choice says.
    eng::AudioListener::setVolume(1);
}

void levelcomplete::onTriggerEnter(eng::Collider& other) {
    if (!other.gameObject().compareTag("Player") || !flag) {
        return;
    }
    // Cleared before anything else, so that another collider tagged "Player" cannot start a second
    // sequence.
    flag = false;
    hauler::gameState().mission.totalenemy = 0;
    eng::AudioListener::setVolume(0);
    if (auto* truck = eng::findObjectOfType<vehicle::TruckController>()) {
        truck->useSteeringWheel = false;
    }
    // Kept in a member because enablecomplete uses it a second later, after this call has
    // returned.
    Temp = other.gameObject().getComponent<eng::PhysicsBody>();
    // From here on, cargo touching the road no longer brings up the failure panel.
    hauler::gameState().mission.flag = false;
    startSequence(enablecomplete());
}

eng::Sequence levelcomplete::enablecomplete() {
    co_await eng::WaitForSeconds(1);
    Temp->setKinematic(true);
    co_await eng::WaitForSeconds(2);
    complete->setActive(true);
}

void levelcomplete::registerType(eng::TypeRegistry& r) {
    r.component<levelcomplete>("levelcomplete")
        .field("complete", &levelcomplete::complete)
        .field("Temp", &levelcomplete::Temp)
        .field("flag", &levelcomplete::flag);
}

} // namespace hauler::mission
