/*
 * Tells an absent file, an unreadable one and malformed JSON apart, and tries to move only the
 * malformed one aside before returning nothing.
 */
#include "platform/adnet/Files.h"

#include "engine/io/DataFiles.h"
#include "engine/io/JsonText.h"

namespace adnet::detail {

std::optional<nlohmann::json> readDataFile(const std::filesystem::path& file, std::string& whyNot) {
    whyNot.clear();
    std::error_code ec;
    // symlink_status does not follow links, so a dangling symlink counts as existing and goes on
    // to the read instead of passing for a missing file.
    if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) {
        return std::nullopt;
    }
    const std::optional<std::string> text = eng::readRegularFile(file, whyNot);
    if (!text) {
        return std::nullopt;
    }
    try {
        return eng::parseJsonText(*text);
    } catch (const eng::JsonTextError& e) {
        whyNot = "not valid JSON (" + std::string(e.what()) + ")";
    }
    std::string problem;
    if (const auto moved = eng::moveAside(file, problem)) {
        whyNot += "; kept as " + moved->string();
    } else {
        whyNot += "; cannot be moved aside (" + problem + ")";
    }
    return std::nullopt;
}

} // namespace adnet::detail
