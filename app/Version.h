// The game's version, as `hauler --version` prints it. Defined in a source the build writes
// (cmake/Version.cmake), so that a new commit rebuilds that one file only.
#pragma once

#include <string>

namespace app {

// "hauler 1.0.0", followed by " (commit 0123456789ab)" when built from a git checkout.
std::string versionText();

} // namespace app
