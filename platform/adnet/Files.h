// Internal: reading the player's data files (consent status, network settings).
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace adnet::detail {

// The file's JSON document. Nothing with an empty `whyNot` when there is no file; nothing
// with the reason otherwise. A file that is not valid JSON (too deep, a number out of range,
// a key twice...) is moved aside as "<file>.corrupt-<stamp>" so that the next save cannot
// overwrite it, and `whyNot` says where it went. Never throws, never blocks on a FIFO.
std::optional<nlohmann::json> readDataFile(const std::filesystem::path& file, std::string& whyNot);

} // namespace adnet::detail
