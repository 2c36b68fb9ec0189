// The touches that are the world's rather than the screen UI's: a finger (or the mouse's
// drag, touch 0 in a window) that went down on an on-screen control, a button or a panel
// belongs to that control until it is lifted, so a camera that orbits under one-finger
// drags leaves alone the finger that holds a pedal or works the wheel. A touch that was
// already down when the holder first looked (no began phase seen) is the world's.
// An idle frame costs a scan of the touches: the UI is laid out only in a frame where a
// finger went down.
#pragma once

#include "engine/input/Input.h"
#include "engine/ui/UiLayout.h"

#include <vector>

namespace eng {
class Subsystems;
}

namespace touch {

class WorldTouches {
public:
    // This frame's touches of `engine` without those that went down on its screen UI, in
    // the engine's order. Call once per frame; valid until the next call.
    const std::vector<eng::Touch>& update(eng::Subsystems& engine);

private:
    std::vector<int> onUi_;    // finger ids that went down on the UI and are still down
    std::vector<int> claimed_; // this frame's, kept for its capacity
    std::vector<eng::Touch> touches_;
    eng::UiLayout layout_;
};

} // namespace touch
