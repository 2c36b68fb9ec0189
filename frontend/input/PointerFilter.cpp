/*
 * Keeps one weak filter per run in the run's own state and asks it about mouse and finger events;
 * other events are never filtered.
 */
#include "frontend/input/PointerFilter.h"

#include "engine/core/RunState.h"

namespace frontend {

namespace {
struct InstalledFilter {
    std::weak_ptr<const PointerFilter> filter;
};
} // namespace

void setPointerFilter(eng::RunState& run, std::weak_ptr<const PointerFilter> filter) {
    run.get<InstalledFilter>().filter = std::move(filter);
}

bool pointerFiltered(eng::RunState& run, const SDL_Event& event) {
    switch (event.type) {
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
        break;
    default:
        return false;
    }
    // The locked pointer keeps the filter alive during owns(); with none installed or left,
    // nothing is filtered.
    const auto filter = run.get<InstalledFilter>().filter.lock();
    return filter && filter->owns(event);
}

} // namespace frontend
