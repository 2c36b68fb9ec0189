// Lets subsystems and other layers (physics, the ad network, the window, ...) take part in
// the engine's frame: the engine calls its hooks in the order they were added.
#pragma once

namespace eng {

class FrameHook {
public:
    virtual ~FrameHook() = default;
    // At the start of a frame, before the scene load and the starts.
    virtual void beforeFrame() {}
    // One fixed step of `dt` game seconds, after the fixed-update callbacks.
    virtual void fixedStep(double /*dt*/) {}
    // At the very end of a frame, after destroys and the preference commit.
    virtual void afterFrame() {}
};

} // namespace eng
