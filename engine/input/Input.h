// Touches, named axes, keys, the pointer, a gamepad and the driving controls.
// Scripts and the window frontend feed the pending state; the engine makes it
// current at the start of each frame.
//
// Key names are SDL's key names ("Escape", "Return", "Space", "Left", "W", "Tab");
// Escape is the back key. A gamepad's buttons are keys too: "Gamepad A", "Gamepad B",
// "Gamepad X", "Gamepad Y", "Gamepad Back", "Gamepad Start", "Gamepad LeftShoulder",
// "Gamepad RightShoulder", "Gamepad DpadUp", "Gamepad DpadDown", "Gamepad DpadLeft",
// "Gamepad DpadRight".
// A scripted key is down and held for one frame and up in the next.
//
// drive() merges the driving controls: throttle = the strongest of Up/W, the right trigger
// and the on-screen pedal; brake/reverse = Down/S, the left trigger, on-screen; steer = the
// strongest of Left/A-Right/D, the left stick (dead zone 0.15) and the on-screen wheel;
// handbrake = Space, "Gamepad X" or on-screen; tilt = the accelerometer in g where the
// frontend finds one, else the left stick x 0.4 g. Steering feeds the buttons and the wheel
// channels alike; the tilt channel takes the lean, or with no lean the one that steers as far
// as the keys or stick do. The engine pushes drive() nowhere: the truck's PlayerDrive
// (platform/vehicle) reads it at each physics step.
#pragma once

#include "engine/math/Math.h"

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position;      // screen pixels
    Vec2 deltaPosition; // pixels moved since the last frame
};

// One game controller's sticks and triggers (its buttons are keys).
struct GamepadState {
    bool connected = false;
    float leftX = 0, leftY = 0;   // -1..1, y positive downwards (as SDL reports it)
    float rightX = 0, rightY = 0; // -1..1
    float leftTrigger = 0;        // 0..1
    float rightTrigger = 0;       // 0..1
};

// The driving controls of one frame, whatever device they came from.
struct DriveAxes {
    float throttle = 0; // 0..1
    float brake = 0;    // 0..1; brakes, then reverses once stopped
    float steer = 0;    // -1 (left) .. 1 (right)
    float tilt = 0;     // sideways lean in g, positive to the right
    bool handbrake = false;
    friend bool operator==(const DriveAxes&, const DriveAxes&) = default;
};

class InputState {
public:
    // Stick deflection below this counts as centred.
    static constexpr float kStickDeadZone = 0.15f;
    // With no tilt sensor, a fully deflected left stick leans this far (g): a little past
    // what the truck's tilt steering needs for full lock.
    static constexpr float kStickTiltG = 0.4f;

    // --- feeding (scenario interpreter, window frontend) ---
    // The touches of the next frame and after, until changed (a scenario's fingers).
    void setTouches(std::vector<Touch> touches) { pendingTouches_ = std::move(touches); }
    // The device's own fingers (the window frontend), kept apart from those above: a frame's
    // touches are the set ones first, then the device's, numbered on after the set ones'
    // finger ids, so real fingers join a script's without wiping them.
    void setDeviceTouches(std::vector<Touch> touches) {
        pendingDeviceTouches_ = std::move(touches);
    }
    // A named axis value for the next frame only.
    void setAxis(const std::string& name, float value) { pendingAxes_[name] = value; }
    // Adds to a named axis of the next frame (mouse motion arrives in pieces).
    void addAxis(const std::string& name, float delta) { pendingAxes_[name] += delta; }
    // A key goes down in the next frame (and up in the one after).
    void pressKey(const std::string& name) { pendingKeys_.insert(name); }
    // A real key goes down or up; it stays held until it goes up.
    void setKeyState(const std::string& name, bool down);
    // The primary pointer button goes down in the next frame.
    void pressPointer() { pendingPointer_ = true; }
    // The real primary button goes down or up.
    void setPointerButton(bool down);
    void setPointerPosition(Vec2 position) { pendingPointerPosition_ = position; }
    void setGamepad(const GamepadState& state) { pendingGamepad_ = state; }
    // The device's sideways acceleration in g; `hasSensor` false when it has none.
    void setTiltSensor(bool hasSensor, float g) {
        pendingHasTilt_ = hasSensor;
        pendingTilt_ = g;
    }
    // The on-screen controls' contribution, kept until changed.
    void setOnScreenDrive(const DriveAxes& axes) { pendingOnScreen_ = axes; }

    // --- reading (components) ---
    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& touch(int index) const { return touches_.at(static_cast<std::size_t>(index)); }
    const std::vector<Touch>& touches() const { return touches_; }
    // Names are looked up as views: a literal costs no string of its own per frame.
    float axis(std::string_view name) const;
    // Went down this frame.
    bool keyDown(std::string_view name) const { return keys_.find(name) != keys_.end(); }
    // Is down during this frame (including a key that went down and up since the last).
    bool keyHeld(std::string_view name) const { return held_.find(name) != held_.end(); }
    // Was held in the last frame and is not any more.
    bool keyUp(std::string_view name) const { return up_.find(name) != up_.end(); }
    bool pointerDown() const { return pointer_; }
    bool pointerHeld() const { return pointerHeld_; }
    bool pointerUp() const { return pointerUp_; }
    Vec2 pointerPosition() const { return pointerPosition_; }
    const GamepadState& gamepad() const { return gamepad_; }
    // Keyboard (arrows/WASD, Space), gamepad (triggers, left stick, X) and on-screen
    // controls together: pedals and steering take the strongest source.
    const DriveAxes& drive() const { return drive_; }

    void beginFrame();
    void endFrame();

private:
    void computeDrive();

    std::vector<Touch> touches_, pendingTouches_, pendingDeviceTouches_;
    std::map<std::string, float, std::less<>> axes_, pendingAxes_;
    std::set<std::string, std::less<>> keys_, pendingKeys_, live_, held_, up_;
    bool pointer_ = false, pendingPointer_ = false;
    bool livePointer_ = false, pointerHeld_ = false, pointerUp_ = false;
    Vec2 pointerPosition_, pendingPointerPosition_;
    GamepadState gamepad_, pendingGamepad_;
    bool hasTilt_ = false, pendingHasTilt_ = false;
    float tilt_ = 0, pendingTilt_ = 0;
    DriveAxes onScreen_, pendingOnScreen_, drive_;
};

// Component-side facade over the current engine's input.
namespace Input {
int touchCount();
Touch getTouch(int index);
// "Mouse ScrollWheel", "Mouse X", "Mouse Y"; 0 when nothing moved.
float getAxis(std::string_view name);
bool getKeyDown(std::string_view name);
bool getKey(std::string_view name);
bool getKeyUp(std::string_view name);
bool getPointerDown();
Vec2 pointerPosition();
DriveAxes drive();
} // namespace Input

} // namespace eng
