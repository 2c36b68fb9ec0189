#include "platform/adnet/Files.h"

#include <fstream>
#include <sstream>

namespace adnet::detail {

std::optional<std::string> readWholeFile(const std::filesystem::path& file, std::string& whyNot) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        whyNot = "is not a regular file";
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    if (!in || !(text << in.rdbuf())) {
        whyNot = "cannot be read";
        return std::nullopt;
    }
    return text.str();
}

} // namespace adnet::detail
