// Internal: whole-file reading for the settings and consent loaders.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace adnet::detail {

// The file's bytes, or nothing with the reason in `whyNot` (a directory, unreadable...).
std::optional<std::string> readWholeFile(const std::filesystem::path& file, std::string& whyNot);

} // namespace adnet::detail
