#include "game/mission/enemycount.h"

#include "game/mission/levelndscript.h"
#include "game/state/GameState.h"

void enemycount::start() {
    hauler::gameState().mission.totalenemy = hauler::gameState().mission.totalenemy + 1;
}
