/*
 * Switches off two referenced objects once, in start(), and registers both references by name so
 * that a scene can supply them.
 */
#include "game/mission/manageload.h"

#include "engine/reflect/Reflect.h"

namespace hauler::mission {

void manageload::start() {
    uperbox->setActive(false);
    uperbarel->setActive(false);
}

void manageload::registerType(eng::TypeRegistry& r) {
    r.component<manageload>("manageload")
        .field("uperbox", &manageload::uperbox)
        .field("uperbarel", &manageload::uperbarel);
}

} // namespace hauler::mission
