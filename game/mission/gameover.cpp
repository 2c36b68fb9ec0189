/*
 * Arms failure for the run when the level starts, then lets the first ground contact made while it
 * is armed end the attempt.
 */
#include "game/mission/gameover.h"

#include "engine/audio/Audio.h"
#include "engine/reflect/Reflect.h"
#include "engine/run/Engine.h"
#include "game/state/GameState.h"
#include "platform/vehicle/TruckController.h"

namespace hauler::mission {

void gameover::start() {
    // The lookup by name needs the panel to be active, so hidepanel may only hide it after this
    // has run.
    over = eng::find("over");
    hauler::gameState().mission.flag = true;
}

void gameover::onCollisionEnter(const eng::Collision& collision) {
    const std::string& name = collision.otherName;
    if (name != "road" && name != "Terrain") {
        return;
    }
    // The flag lives in the run's state, so one contact disarms all watchers, and levelcomplete
    // clears it too.
    if (!hauler::gameState().mission.flag) {
        return;
    }
    if (auto* truck = eng::findObjectOfType<vehicle::TruckController>()) {
        truck->useSteeringWheel = false;
    }
    eng::AudioListener::setVolume(0);
    hauler::gameState().mission.flag = false;
    over->setActive(true);
}

void gameover::registerType(eng::TypeRegistry& r) {
    r.component<gameover>("gameover")
        .field("over", &gameover::over)
        .staticField("flag",
                     &hauler::runField<&hauler::GameState::mission, &hauler::MissionState::flag>);
}

} // namespace hauler::mission
