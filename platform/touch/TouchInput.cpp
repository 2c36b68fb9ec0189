/*
 * Answers key and pointer queries by forwarding them to the engine's input, keeping no state; a
 * mouse button other than 0 gives false without asking it.
 */
#include "platform/touch/TouchInput.h"

#include "engine/input/Input.h"
#include "engine/run/Engine.h"

namespace touch {

bool getKeyDown(const std::string& name) {
    return eng::Input::getKeyDown(name);
}

bool getMouseButtonDown(int button) {
    return button == 0 && eng::Input::getPointerDown();
}

bool getMouseButton(int button) {
    return button == 0 && eng::Engine::current().input().pointerHeld();
}

eng::Vec2 pointerPosition() {
    return eng::Input::pointerPosition();
}

} // namespace touch
