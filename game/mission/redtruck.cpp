#include "game/mission/redtruck.h"

#include "game/flow/changetruck.h"
#include "game/state/GameState.h"

void redtruck::start() {
    hauler::gameState().flow.trucknum = 1;
}
