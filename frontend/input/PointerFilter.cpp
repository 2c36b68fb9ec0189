/*
 * Decides whether a mouse or finger event belongs to the installed layer; other events are never
 * filtered. With no filter, or one whose layer is gone, the answer is false.
 */
#include "frontend/input/PointerFilter.h"

namespace frontend {

namespace {
std::weak_ptr<const PointerFilter>& installed() {
    static std::weak_ptr<const PointerFilter> filter;
    return filter;
}
} // namespace

void setPointerFilter(std::weak_ptr<const PointerFilter> filter) {
    installed() = std::move(filter);
}

bool pointerFiltered(const SDL_Event& event) {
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
    // Locking keeps the filter alive while owns() runs.
    const auto filter = installed().lock();
    return filter && filter->owns(event);
}

} // namespace frontend
