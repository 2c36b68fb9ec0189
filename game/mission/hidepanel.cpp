/*
 * Deactivates its panel from a sequence begun at start.
 */
#include "game/mission/hidepanel.h"

#include "engine/reflect/Reflect.h"

namespace hauler::mission {

void hidepanel::start() {
    startSequence(hideafterstart());
}

eng::Sequence hidepanel::hideafterstart() {
    // Hiding the panel directly in start could come before another component's lookup by name.
    co_await eng::WaitForEndOfFrame();
    panel->setActive(false);
}

void hidepanel::registerType(eng::TypeRegistry& r) {
    r.component<hidepanel>("hidepanel").field("panel", &hidepanel::panel);
}

} // namespace hauler::mission
