/*
 * Overwrites the vehicle number in the run's shared state once, in start(), whatever it held
 * before.
 */
#include "game/mission/redtruck.h"

#include "engine/reflect/Reflect.h"
#include "game/flow/changetruck.h"
#include "game/state/GameState.h"

namespace hauler::mission {

void redtruck::start() {
    hauler::gameState().flow.trucknum = 1;
}

void redtruck::registerType(eng::TypeRegistry& r) {
    r.component<redtruck>("redtruck");
}

} // namespace hauler::mission
