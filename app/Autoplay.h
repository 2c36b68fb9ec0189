// The autoplay driver: boots the game and plays it headless the way a player
// would, through the real buttons of the real scenes, while the vehicle
// package's autopilot drives the truck with real physics. It prints a short
// transcript (scenes, cargo, level ends, the Unlock counter).
//
// Full-screen ads and the consent form are dismissed as a player would: the
// ad's close action and the form's completion of the simulated network, as
// soon as they are on screen. Buttons are only pressed while active and
// interactable, so placements that hold a panel's buttons wait it out.
#pragma once

#include "app/Runtime.h"

#include <iosfwd>

namespace app {

// Told about each frame the autoplay runs, right before and right after it
// (benchmarks measure what a frame costs; the driver's own work stays outside).
class FrameObserver {
public:
    virtual ~FrameObserver() = default;
    virtual void beforeFrame(eng::Engine& engine) = 0;
    virtual void afterFrame(eng::Engine& engine) = 0;
};

// Plays the fifteen levels in order. Returns the process's exit code: 0 when
// all fifteen were completed, 1 when one could not be (failed too often, timed
// out, locked), 2 for a content error.
int runAutoplay(Runtime& runtime, std::ostream& out, FrameObserver* observer = nullptr);

} // namespace app
