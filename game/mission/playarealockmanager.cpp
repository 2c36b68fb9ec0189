#include "game/mission/playarealockmanager.h"

#include "engine/io/Prefs.h"
#include "engine/time/Time.h"
#include "game/flow/sceneManager.h"
#include "game/mission/levelndscript.h"

void playarealockmanager::start() {
    eng::Time::setTimeScale(1);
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

void playarealockmanager::unlockcheck() {
    int n = sceneManager::level;
    // Level, then count, then the store: the store is read only when both hold.
    if (n >= 1 && n <= 15 && levelndscript::totalenemy == 0 && eng::Prefs::getInt("unlock") <= n) {
        eng::Prefs::setInt("unlock", n);
    }
}
