// Formatting of the network's values in the units' log lines.
#pragma once

#include <string>

namespace hauler::ads {

// Replaces "{0}" and "{1}" in `pattern` with the two texts.
std::string format(const std::string& pattern, const std::string& a0, const std::string& a1);
// A number as the shortest text that reads back the same ("10", "2.5").
std::string numberText(double value);

} // namespace hauler::ads
