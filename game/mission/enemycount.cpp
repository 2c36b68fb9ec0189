/*
 * Counts itself into the shared mission state at start, so three instances raise totalenemy by 3.
 */
#include "game/mission/enemycount.h"

#include "engine/reflect/Reflect.h"
#include "game/mission/levelndscript.h"
#include "game/state/GameState.h"

namespace hauler::mission {

void enemycount::start() {
    hauler::gameState().mission.totalenemy = hauler::gameState().mission.totalenemy + 1;
}

void enemycount::registerType(eng::TypeRegistry& r) {
    r.component<enemycount>("enemycount");
}

} // namespace hauler::mission
