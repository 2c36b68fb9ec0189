#include "game/mission/manageload.h"

#include "engine/reflect/Reflect.h"

void manageload::start() {
    uperbox->setActive(false);
    uperbarel->setActive(false);
}

void manageload::registerType(eng::TypeRegistry& r) {
    r.component<manageload>("manageload")
        .field("uperbox", &manageload::uperbox)
        .field("uperbarel", &manageload::uperbarel);
}
