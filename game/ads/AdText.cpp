/*
 * Gives the log its text in pieces: a pattern is cut at its places into views, a response goes out
 * field by field, and a number is printed into a buffer inside its own object.
 */
#include "game/ads/AdText.h"

#include "engine/compat/CharConv.h"
#include "engine/io/Log.h"

namespace hauler::ads {

void logFormatted(std::string_view pattern, std::string_view a0, std::string_view a1) {
    // At most two places, each a whole "{0}" or "{1}"; the pieces between go as they are.
    std::string_view parts[5];
    std::size_t n = 0;
    std::size_t from = 0;
    // The bound of 4 keeps the fifth slot for the tail. "a {0} b" gives "a ", a0 and " b", and the
    // last two slots stay empty.
    for (std::size_t i = 0; i + 2 < pattern.size() && n < 4;) {
        const std::string_view at = pattern.substr(i, 3);
        if (at == "{0}" || at == "{1}") {
            parts[n++] = pattern.substr(from, i - from);
            parts[n++] = at == "{0}" ? a0 : a1;
            i += 3;
            from = i;
        } else {
            ++i;
        }
    }
    parts[n++] = pattern.substr(from);
    eng::Log::info({parts[0], parts[1], parts[2], parts[3], parts[4]});
}

void logResponse(std::string_view lead, const adnet::ResponseInfo& r) {
    if (r.empty()) {
        eng::Log::info({lead, "{none}"});
        return;
    }
    // As ResponseInfo::toString writes it, without building the text first.
    eng::Log::info({lead, "{responseId: ", r.responseId, ", adUnitId: ", r.adUnitId, ", adapter: ",
                    r.adapterClassName, r.personalised ? "}" : ", non-personalised}"});
}

// The longest result, such as "-1.23456789012345e-308", has 22 characters, so 32 are enough. No
// terminator is written: size_ alone marks the end.
NumberText::NumberText(double value) {
    size_ = static_cast<std::size_t>(
        std::to_chars(text_, text_ + sizeof text_, value, std::chars_format::general, 15).ptr -
        text_);
}

NumberText::NumberText(std::int64_t value) {
    size_ = static_cast<std::size_t>(std::to_chars(text_, text_ + sizeof text_, value).ptr - text_);
}

} // namespace hauler::ads
