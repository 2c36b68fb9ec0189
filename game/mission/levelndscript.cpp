#include "game/mission/levelndscript.h"

#include "engine/time/Time.h"
#include "game/state/GameState.h"

#include <string>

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
    if (hauler::gameState().mission.totalenemy <= 0 && time1 == 5) {
        CANVASmaterial->setActive(false);
        MINIMAP->setActive(false);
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
    eng::Time::setTimeScale(0, "levelndscript.missionend");
}
