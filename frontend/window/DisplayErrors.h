#pragma once

// Xlib's own error handlers print their text and end the process with exit(1). While a window
// is open on X11 the window puts its own in their place, so that a display that refuses
// OpenGL or goes away under the game ends it with one "hauler:" line and a known exit code,
// after the preferences are written. Wayland and other drivers are left alone.

#include <functional>
#include <string>

namespace frontend {

// Exit codes: no display could be used for a window (as at start-up), and the display that
// the window was open on went away or refused a request while playing.
inline constexpr int kExitNoDisplay = 2;
inline constexpr int kExitDisplayLost = 4;

// Installs the handlers if SDL's video runs on X11. While `opening` is true, an X error is a
// display that cannot carry the window ("no display to open a window on ...", exit 2).
void watchDisplayErrors();
void setDisplayOpening(bool opening);
// Run before the process ends on a lost display (write the preferences, close the log).
void setDisplayLostAction(std::function<void()> action);

} // namespace frontend
