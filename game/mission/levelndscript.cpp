/*
 * Two timed sequences surround a per-frame check of the run's shared target counter. start() sets
 * the clock running and launches endcheck(), which sets time1 to 5 after its wait; update()
 * refreshes the text from the first frame but acts on the counter only once time1 is 5. The first
 * frame that passes both tests launches missionend(), and the end flag keeps later frames from
 * launching it again.
 */
#include "game/mission/levelndscript.h"

#include "engine/reflect/Reflect.h"
#include "engine/time/Time.h"
#include "game/state/GameState.h"

#include <string>

namespace hauler::mission {

void levelndscript::start() {
    eng::Time::setTimeScale(1, "levelndscript.start");
    startSequence(endcheck());
}

eng::Sequence levelndscript::endcheck() {
    co_await eng::WaitForSeconds(5);
    time1 = 5;
}

void levelndscript::update() {
    enemyleft->text = "Enemy " + std::to_string(hauler::gameState().mission.totalenemy);
    // With time1 still at its default 0, a counter of 0 at second 3 does nothing; at second 6 the
    // same counter ends the level.
    if (hauler::gameState().mission.totalenemy <= 0 && time1 == 5) {
        CANVASmaterial->setActive(false);
        MINIMAP->setActive(false);
        // Only the message and the sequence sit behind the flag; the two hides above repeat on
        // every frame that passes the test.
        if (!end) {
            audioS->playOneShot(message, 1.0f);
            end = true;
            startSequence(missionend());
        }
    }
}

eng::Sequence levelndscript::missionend() {
    co_await eng::WaitForSeconds(5);
    levelcomplete->setActive(true);
    ROOTUI->setActive(false);
    // The clock stops last because the wait above counts game time and would not finish at scale
    // 0.
    eng::Time::setTimeScale(0, "levelndscript.missionend");
}

void levelndscript::registerType(eng::TypeRegistry& r) {
    r.component<levelndscript>("levelndscript")
        .field("message", &levelndscript::message)
        .field("audioS", &levelndscript::audioS)
        .field("end", &levelndscript::end)
        .field("time1", &levelndscript::time1)
        .field("enemyleft", &levelndscript::enemyleft)
        .field("levelcomplete", &levelndscript::levelcomplete)
        .field("ROOTUI", &levelndscript::ROOTUI)
        .field("MINIMAP", &levelndscript::MINIMAP)
        .field("CANVASmaterial", &levelndscript::CANVASmaterial)
        .staticField(
            "totalenemy",
            &hauler::runField<&hauler::GameState::mission, &hauler::MissionState::totalenemy>)
        .staticField(
            "killedenemy",
            &hauler::runField<&hauler::GameState::mission, &hauler::MissionState::killedenemy>);
}

} // namespace hauler::mission
