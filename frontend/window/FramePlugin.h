// A part of the window frontend that sees the window's events and draws on top of the
// 3D pass. The window calls every plugin in the order they were added.
#pragma once

#include <SDL.h>

namespace frontend {

class FramePlugin {
public:
    virtual ~FramePlugin() = default;
    // Every event the window polls, before the engine frame. Returns true when the
    // plugin consumed it (later plugins do not see it).
    virtual bool onEvent(const SDL_Event& event) = 0;
    // After the frame's events were polled, right before the engine runs the frame.
    virtual void beforeFrame() = 0;
    // After the 3D pass; the drawable is width x height pixels and a GL 3.3 core
    // context is current, with the default framebuffer (or the capture target) bound.
    virtual void draw(int width, int height) = 0;
};

} // namespace frontend
