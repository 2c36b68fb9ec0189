#include "platform/touch/TouchInput.h"

#include "engine/input/Input.h"

namespace touch {

bool getKeyDown(const std::string& name) {
    return eng::Input::getKeyDown(name);
}

bool getMouseButtonDown(int button) {
    return button == 0 && eng::Input::getPointerDown();
}

} // namespace touch
