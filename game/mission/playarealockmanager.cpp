/*
 * start() sets the clock running and launches endcheck(), which sets time1 to 5 after its wait.
 * From then on update() calls unlockcheck() each frame to compare the run's level and target
 * counter with the stored preference.
 */
#include "game/mission/playarealockmanager.h"

#include "engine/io/Prefs.h"
#include "engine/reflect/Reflect.h"
#include "engine/time/Time.h"
#include "game/flow/sceneManager.h"
#include "game/mission/levelndscript.h"
#include "game/state/GameState.h"

namespace hauler::mission {

void playarealockmanager::start() {
    eng::Time::setTimeScale(1, "playarealockmanager.start");
    startSequence(endcheck());
}

eng::Sequence playarealockmanager::endcheck() {
    co_await eng::WaitForSeconds(5);
    time1 = 5;
}

void playarealockmanager::update() {
    if (time1 == 5) {
        unlockcheck();
    }
}

// Also registered as an operation; a call made that way does not wait for the grace period.
void playarealockmanager::unlockcheck() {
    int n = hauler::gameState().flow.level;
    // Level, then count, then the store: the store is read only when both hold.
    if (n >= 1 && n <= 15 && hauler::gameState().mission.totalenemy == 0 &&
        eng::Prefs::get(hauler::keys::unlock) <= n) {
        // The stored value cannot go down here: with 4 stored, level 6 writes 6, while level 3
        // fails the test above.
        eng::Prefs::set(hauler::keys::unlock, n);
    }
}

void playarealockmanager::registerType(eng::TypeRegistry& r) {
    r.component<playarealockmanager>("playarealockmanager")
        .field("time1", &playarealockmanager::time1)
        .staticField("unlock",
                     &hauler::runField<&hauler::GameState::mission, &hauler::MissionState::unlock>)
        .op("unlockcheck", &playarealockmanager::unlockcheck);
}

} // namespace hauler::mission
