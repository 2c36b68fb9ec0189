/*
 * Activates the object in loadtodisable at start; the handle must be set by then.
 */
#include "game/mission/boxload.h"

#include "engine/reflect/Reflect.h"

namespace hauler::mission {

void boxload::start() {
    loadtodisable->setActive(true);
}

void boxload::registerType(eng::TypeRegistry& r) {
    r.component<boxload>("boxload").field("loadtodisable", &boxload::loadtodisable);
}

} // namespace hauler::mission
