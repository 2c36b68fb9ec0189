// The drawing quality a slow device gets: when the frames of a while take longer than a
// playable rate allows, the drawing steps down a level: the 3D view at three quarters of
// the screen's resolution (scaled up to it; the interface keeps its full resolution), then
// also without shadows, then at half the resolution. Levels only go down, so the picture
// never swings to and fro.
#pragma once

#include <array>
#include <cstddef>

namespace frontend {

class QualityGovernor {
public:
    static constexpr std::size_t kWindow = 45;   // frames looked at together
    static constexpr double kSlowFrameMs = 36.0; // slower than ~28 frames a second

    // Takes one frame's time (from one frame to the next); true when the level changed.
    bool onFrame(double milliseconds);
    // The share of the screen's resolution the 3D view is drawn at.
    float scale() const { return kLevels[level_].scale; }
    // Whether the lights cast shadows.
    bool shadows() const { return kLevels[level_].shadows; }
    // The middle frame time of the last frames looked at together (0 before any).
    double median() const { return median_; }

private:
    struct Level {
        float scale;
        bool shadows;
    };
    static constexpr std::array<Level, 4> kLevels{
        {{1.0f, true}, {0.75f, true}, {0.75f, false}, {0.5f, false}}};

    std::array<double, kWindow> recent_{};
    std::size_t count_ = 0;
    std::size_t level_ = 0;
    double median_ = 0;
};

} // namespace frontend
