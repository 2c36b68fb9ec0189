#include "game/mission/hidepanel.h"

void hidepanel::start() {
    startSequence(hideafterstart());
}

eng::Sequence hidepanel::hideafterstart() {
    co_await eng::WaitForEndOfFrame();
    panel->setActive(false);
}
