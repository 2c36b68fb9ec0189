// Touches, named axes and keys. Scripts and the window frontend feed the
// pending state; the engine makes it current at the start of each frame.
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

class InputState {
public:
    // --- feeding (scenario interpreter, window frontend) ---
    // The touches of the next frame and after, until changed.
    void setTouches(std::vector<Touch> touches) { pendingTouches_ = std::move(touches); }
    // A named axis value for the next frame only.
    void setAxis(const std::string& name, float value) { pendingAxes_[name] = value; }
    // A key goes down in the next frame.
    void pressKey(const std::string& name) { pendingKeys_.insert(name); }
    // The primary pointer button goes down in the next frame.
    void pressPointer() { pendingPointer_ = true; }

    // --- reading (components) ---
    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& touch(int index) const { return touches_.at(static_cast<std::size_t>(index)); }
    const std::vector<Touch>& touches() const { return touches_; }
    // Names are looked up as views: a literal costs no string of its own per frame.
    float axis(std::string_view name) const;
    bool keyDown(std::string_view name) const { return keys_.find(name) != keys_.end(); }
    bool pointerDown() const { return pointer_; }

    void beginFrame();
    void endFrame();

private:
    std::vector<Touch> touches_, pendingTouches_;
    std::map<std::string, float, std::less<>> axes_, pendingAxes_;
    std::set<std::string, std::less<>> keys_, pendingKeys_;
    bool pointer_ = false, pendingPointer_ = false;
};

// Component-side facade over the current engine's input.
namespace Input {
int touchCount();
Touch getTouch(int index);
// "Mouse ScrollWheel", "Mouse X", "Mouse Y"; 0 when nothing moved.
float getAxis(std::string_view name);
bool getKeyDown(std::string_view name);
bool getPointerDown();
} // namespace Input

} // namespace eng
