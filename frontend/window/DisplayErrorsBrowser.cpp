// The browser build's display errors: a page has no X server to lose. A WebGL2 context that
// cannot be made is reported by Window::open like any other; nothing else is watched.
#include "frontend/window/DisplayErrors.h"

namespace frontend {

void watchDisplayErrors() {}
void setDisplayOpening(bool) {}
void setDisplayLostAction(std::function<void()>) {}

} // namespace frontend
