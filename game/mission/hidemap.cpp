#include "game/mission/hidemap.h"

#include "engine/core/Engine.h"

void hidemap::start() {
    startSequence(hideminimap());
}

eng::Sequence hidemap::hideminimap() {
    co_await eng::WaitForSeconds(1.5f);
    map = eng::findWithTag("map");
    map->setActive(false);
}

void hidemap::hidemap1() {
    map->setActive(!mapstate);
    mapstate = !mapstate;
}
