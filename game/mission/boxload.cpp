#include "game/mission/boxload.h"

void boxload::start() {
    loadtodisable->setActive(true);
}
