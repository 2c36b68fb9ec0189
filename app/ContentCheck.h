// hauler --check-content [DIR]: every scene of the build list and every prefab, built as the
// game builds them (and thrown away again, no component wakes), every error reported.
#pragma once

#include <filesystem>
#include <ostream>

namespace app {

// Writes one line per error and a summary to `out`. Returns 0 when everything loaded, 2
// otherwise (an unreadable build list included).
int checkContent(const std::filesystem::path& contentDir, std::ostream& out);

} // namespace app
