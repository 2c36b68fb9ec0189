// The game clock. Game delta = real delta x time scale; a time scale of 0
// freezes game time, game-time waits and physics, while per-frame callbacks go on.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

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

// Who set the time scale last: the writer's own name, at which frame, to what.
struct TimeScaleWrite {
    std::string who;
    std::uint64_t frame = 0;
    double scale = 1;
};

namespace detail {

inline constexpr double kTimeEpsilon = 1e-9;
// Float's relative rounding step (2^-23). Waits and delays mostly come in float seconds, and
// 0.3f is 0.30000001...: without this slack a wait meant to end on a frame boundary would
// end one frame late.
inline constexpr double kFloatStep = 1.0 / 8388608.0;

// When a wait of `seconds` from `now` is over.
inline double endOfWait(double now, double seconds) {
    return now + seconds - std::fabs(seconds) * kFloatStep;
}

} // namespace detail

} // namespace eng
