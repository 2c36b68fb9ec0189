#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace eng {

// The bytes a text needs after its end to be parsed in place (simdjson reads ahead).
inline constexpr std::size_t kJsonPadding = 64;

// Text with kJsonPadding zero bytes after it, ready to be parsed in place.
class PaddedText {
public:
    PaddedText() = default;
    explicit PaddedText(std::string text) : bytes_(std::move(text)) {
        bytes_.append(kJsonPadding, '\0');
    }
    std::string_view text() const {
        return std::string_view(bytes_).substr(0,
                                               bytes_.empty() ? 0 : bytes_.size() - kJsonPadding);
    }

private:
    std::string bytes_;
};

} // namespace eng
