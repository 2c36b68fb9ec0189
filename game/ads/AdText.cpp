#include "game/ads/AdText.h"

#include <sstream>

namespace hauler::ads {

std::string format(const std::string& pattern, const std::string& a0, const std::string& a1) {
    std::string out;
    out.reserve(pattern.size() + a0.size() + a1.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern.compare(i, 3, "{0}") == 0) {
            out += a0;
            i += 2;
        } else if (pattern.compare(i, 3, "{1}") == 0) {
            out += a1;
            i += 2;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

std::string numberText(double value) {
    std::ostringstream s;
    s.precision(15);
    s << value;
    return s.str();
}

} // namespace hauler::ads
