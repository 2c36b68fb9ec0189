// The game clock. Game delta = real delta x time scale; a time scale of 0
// freezes game time, game-time waits and physics, while per-frame callbacks go on.
#pragma once

#include <cstdint>

namespace eng {

struct Clock {
    double time = 0;          // game seconds since boot
    double realTime = 0;      // real seconds since boot
    double deltaTime = 0;     // game seconds of this frame
    double realDelta = 0;     // real seconds of this frame
    double timeScale = 1;     // engine-wide; survives scene loads
    double fixedDelta = 0.02; // game seconds per physics step
    double fixedAccumulator = 0;
    std::uint64_t frameCount = 0;
};

} // namespace eng
