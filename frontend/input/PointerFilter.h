// A layer drawn over the UI (the ads and consent overlay) owns some pointer events:
// those that land on it, and all of them while it covers the screen. The window calls
// its plugins in one order for events and for drawing, so a layer drawn last would
// also see presses last; the input and UI plugins ask the run's installed filter first
// and leave the events it owns alone. The filter is held weakly: a layer that goes away
// filters nothing. Each run (eng::RunState) has its own.
#pragma once

#include <SDL.h>
#include <memory>

namespace eng {
class RunState;
}

namespace frontend {

class PointerFilter {
public:
    virtual ~PointerFilter() = default;
    // True when the event is the layer's (asked once per plugin, before the layer's own
    // onEvent; the answer must not change in between).
    virtual bool owns(const SDL_Event& event) const = 0;
};

// Installs the run's filter (replacing the previous one).
void setPointerFilter(eng::RunState& run, std::weak_ptr<const PointerFilter> filter);
// True for a mouse or finger event that the run's installed filter owns.
bool pointerFiltered(eng::RunState& run, const SDL_Event& event);

} // namespace frontend
