/*
 * Turns what was fed in between frames into one fixed view of the input for the frame. The feeding
 * calls touch only pending and live state; beginFrame() moves it into the fields the readers use
 * and then merges the driving controls from them, and endFrame() drops what lasts a single frame.
 * The free functions at the end forward to the current engine's state, so they throw when no
 * engine is running.
 */
#include "engine/input/Input.h"

#include "engine/core/Subsystems.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace eng {

namespace {
// Values past the zone are not rescaled: 0.14 gives 0, while 0.15 passes as 0.15.
float deadZone(float v) {
    return std::fabs(v) < InputState::kStickDeadZone ? 0.0f : v;
}
} // namespace

float InputState::axis(std::string_view name) const {
    auto it = axes_.find(name);
    return it == axes_.end() ? 0.0f : it->second;
}

void InputState::setKeyState(const std::string& name, bool down) {
    if (down) {
        // Only the change from up to down queues a press, so a repeated down starts no new one. A
        // release leaves the queue alone, and a key tapped between two frames still counts as down
        // for one.
        if (live_.insert(name).second) {
            pendingKeys_.insert(name);
        }
    } else {
        live_.erase(name);
    }
}

void InputState::setPointerButton(bool down) {
    if (down && !livePointer_) {
        pendingPointer_ = true;
    }
    livePointer_ = down;
}

void InputState::beginFrame() {
    touches_.assign(pendingTouches_.begin(), pendingTouches_.end());
    int firstDeviceId = 0;
    // With set finger ids 0 and 2 the offset becomes 3, so device finger 0 is reported as 3; with
    // no set touches it stays 0.
    for (const Touch& t : pendingTouches_) {
        firstDeviceId = std::max(firstDeviceId, t.fingerId + 1);
    }
    for (Touch t : pendingDeviceTouches_) {
        t.fingerId += firstDeviceId;
        touches_.push_back(t);
    }
    axes_.swap(pendingAxes_);
    pendingAxes_.clear();
    keys_.swap(pendingKeys_);
    pendingKeys_.clear();
    std::set<std::string, std::less<>> held = live_;
    held.insert(keys_.begin(), keys_.end());
    up_.clear();
    // held_ still has the last frame's keys here, so what it has and the new set lacks was
    // released; the swap must come after.
    std::set_difference(held_.begin(), held_.end(), held.begin(), held.end(),
                        std::inserter(up_, up_.end()));
    held_.swap(held);

    pointer_ = pendingPointer_;
    pendingPointer_ = false;
    bool heldNow = livePointer_ || pointer_;
    pointerUp_ = pointerHeld_ && !heldNow;
    pointerHeld_ = heldNow;
    pointerPosition_ = pendingPointerPosition_;

    gamepad_ = pendingGamepad_;
    hasTilt_ = pendingHasTilt_;
    tilt_ = pendingTilt_;
    onScreen_ = pendingOnScreen_;
    computeDrive();
}

void InputState::computeDrive() {
    auto held = [this](const char* a, const char* b) { return keyHeld(a) || keyHeld(b); };
    float keySteer = (held("Right", "D") ? 1.0f : 0.0f) - (held("Left", "A") ? 1.0f : 0.0f);
    float stick = gamepad_.connected ? deadZone(gamepad_.leftX) : 0.0f;
    float padGas = gamepad_.connected ? gamepad_.rightTrigger : 0.0f;
    float padBrake = gamepad_.connected ? gamepad_.leftTrigger : 0.0f;

    drive_.throttle =
        clamp01(std::max({held("Up", "W") ? 1.0f : 0.0f, padGas, onScreen_.throttle}));
    drive_.brake = clamp01(std::max({held("Down", "S") ? 1.0f : 0.0f, padBrake, onScreen_.brake}));
    // The strongest steering source wins, so a centred stick does not cancel a key.
    float steer = keySteer;
    // A tie keeps the earlier source: left key -1 against stick 1 stays -1.
    for (float s : {stick, onScreen_.steer}) {
        if (std::fabs(s) > std::fabs(steer)) {
            steer = s;
        }
    }
    drive_.steer = clamp(steer, -1.0f, 1.0f);
    drive_.tilt = hasTilt_ ? tilt_ : stick * kStickTiltG;
    drive_.handbrake = keyHeld("Space") || keyHeld("Gamepad X") || onScreen_.handbrake;
}

// held_ and pointerHeld_ stay, because the next beginFrame() finds releases by comparing with
// them.
void InputState::endFrame() {
    axes_.clear();
    keys_.clear();
    up_.clear();
    pointer_ = false;
    pointerUp_ = false;
}

namespace Input {
int touchCount() {
    return Subsystems::current().input().touchCount();
}
Touch getTouch(int index) {
    return Subsystems::current().input().touch(index);
}
float getAxis(std::string_view name) {
    return Subsystems::current().input().axis(name);
}
bool getKeyDown(std::string_view name) {
    return Subsystems::current().input().keyDown(name);
}
bool getKey(std::string_view name) {
    return Subsystems::current().input().keyHeld(name);
}
bool getKeyUp(std::string_view name) {
    return Subsystems::current().input().keyUp(name);
}
bool getPointerDown() {
    return Subsystems::current().input().pointerDown();
}
Vec2 pointerPosition() {
    return Subsystems::current().input().pointerPosition();
}
DriveAxes drive() {
    return Subsystems::current().input().drive();
}
} // namespace Input

} // namespace eng
