// How far the GPU lags behind the frames handed to it. A browser calls for frames as fast
// as it likes (no frame-rate limit), whatever the GPU keeps up with; handed more frames than
// it draws, the GPU's queue grows until some call waits seconds for it to drain. A loop that
// marks each frame and starts a new one only while few are unfinished keeps the queue short.
#pragma once

#include "frontend/gl/Gl.h"

#include <cstddef>
#include <deque>

namespace frontend::gl {

class FrameFences {
public:
    // At most `depth` frames (at least one) handed over and not yet finished by the GPU.
    explicit FrameFences(std::size_t depth);
    ~FrameFences();
    FrameFences(const FrameFences&) = delete;
    FrameFences& operator=(const FrameFences&) = delete;

    // Whether a new frame may start now: the finished frames are let go first. Never waits.
    bool ready();
    // After a frame's drawing has been handed to the GPU.
    void mark();
    // Frames marked and not yet seen finished.
    std::size_t pending() const { return pending_.size(); }

private:
    std::size_t depth_;
    std::deque<GLsync> pending_;
};

} // namespace frontend::gl
