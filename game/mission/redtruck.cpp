#include "game/mission/redtruck.h"

#include "game/flow/changetruck.h"

void redtruck::start() {
    changetruck::trucknum = 1;
}
