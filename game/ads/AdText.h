// The units' log lines with the network's values in them, written straight into the log
// (no text is built on the way).
#pragma once

#include "platform/adnet/Types.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace hauler::ads {

// Logs `pattern` with "{0}" and "{1}" replaced by the two texts, at information level.
void logFormatted(std::string_view pattern, std::string_view a0, std::string_view a1);
// Logs `lead` followed by the response's text form ("{responseId: ..., ...}" or "{none}").
void logResponse(std::string_view lead, const adnet::ResponseInfo& response);

// A number as text with up to 15 significant digits ("10", "2.5"), kept in place.
class NumberText {
public:
    explicit NumberText(double value);
    explicit NumberText(std::int64_t value);
    std::string_view view() const { return {text_, size_}; }

private:
    char text_[32];
    std::size_t size_ = 0;
};

} // namespace hauler::ads
