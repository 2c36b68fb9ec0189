#pragma once
// Internal: lets the event side tell the crash reporter that the data directory moved.

#include <filesystem>

namespace analytics::detail {

void crashDataDirectoryChanged(const std::filesystem::path& directory);

} // namespace analytics::detail
