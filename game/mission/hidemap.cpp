/*
 * Hides the tagged map object after a delay, then lets hidemap1 flip it between shown and hidden.
 */
#include "game/mission/hidemap.h"

#include "engine/reflect/Reflect.h"
#include "engine/run/Engine.h"

namespace hauler::mission {

void hidemap::start() {
    startSequence(hideminimap());
}

eng::Sequence hidemap::hideminimap() {
    co_await eng::WaitForSeconds(1.5f);
    map = eng::findWithTag("map");
    map->setActive(false);
}

void hidemap::hidemap1() {
    // With mapstate false after the hiding, the first press shows the map, the second hides it.
    map->setActive(!mapstate);
    mapstate = !mapstate;
}

void hidemap::registerType(eng::TypeRegistry& r) {
    r.component<hidemap>("hidemap")
        .field("map", &hidemap::map)
        .field("mapstate", &hidemap::mapstate)
        .op("hidemap1", &hidemap::hidemap1);
}

} // namespace hauler::mission
