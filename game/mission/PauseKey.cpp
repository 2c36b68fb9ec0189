#include "game/mission/PauseKey.h"

#include "engine/reflect/Reflect.h"
#include "engine/ui/UI.h"
#include "platform/touch/TouchInput.h"

namespace hauler::mission {

namespace {
bool click(const eng::Handle<eng::GameObject>& target) {
    eng::GameObject* go = target.get();
    eng::Button* b = go ? go->getComponent<eng::Button>() : nullptr;
    return b && b->click();
}
} // namespace

void PauseKey::update() {
    if (touch::getKeyDown(key)) {
        // Resume first: the pause button may still be on screen behind the panel.
        if (!click(resumeButton)) {
            click(pauseButton);
        }
    }
}

void PauseKey::registerType(eng::TypeRegistry& r) {
    r.component<PauseKey>("PauseKey")
        .field("key", &PauseKey::key)
        .field("pauseButton", &PauseKey::pauseButton)
        .field("resumeButton", &PauseKey::resumeButton);
}

} // namespace hauler::mission
