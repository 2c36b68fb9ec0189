#include "game/mission/manageload.h"

void manageload::start() {
    uperbox->setActive(false);
    uperbarel->setActive(false);
}
