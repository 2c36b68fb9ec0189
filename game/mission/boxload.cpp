#include "game/mission/boxload.h"

#include "engine/reflect/Reflect.h"

void boxload::start() {
    loadtodisable->setActive(true);
}

void boxload::registerType(eng::TypeRegistry& r) {
    r.component<boxload>("boxload").field("loadtodisable", &boxload::loadtodisable);
}
