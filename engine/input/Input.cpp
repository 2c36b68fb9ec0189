#include "engine/input/Input.h"

#include "engine/core/Engine.h"

namespace eng {

float InputState::axis(std::string_view name) const {
    auto it = axes_.find(name);
    return it == axes_.end() ? 0.0f : it->second;
}

void InputState::beginFrame() {
    touches_.assign(pendingTouches_.begin(), pendingTouches_.end());
    axes_.swap(pendingAxes_);
    pendingAxes_.clear();
    keys_.swap(pendingKeys_);
    pendingKeys_.clear();
    pointer_ = pendingPointer_;
    pendingPointer_ = false;
}

void InputState::endFrame() {
    axes_.clear();
    keys_.clear();
    pointer_ = false;
}

namespace Input {
int touchCount() {
    return Engine::current().input().touchCount();
}
Touch getTouch(int index) {
    return Engine::current().input().touch(index);
}
float getAxis(std::string_view name) {
    return Engine::current().input().axis(name);
}
bool getKeyDown(std::string_view name) {
    return Engine::current().input().keyDown(name);
}
bool getPointerDown() {
    return Engine::current().input().pointerDown();
}
} // namespace Input

} // namespace eng
