// <charconv> with std::to_chars for floating point on both builds: the browser build's
// standard library (libc++ 13) has only the integer forms. A double at a given precision is
// defined as printf's %.*g (%.*e, %.*f) in the C locale, which is what it does here; a float
// with no precision is the fewest %g digits that read back as the same float.
#pragma once

#include <charconv>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace std {
inline to_chars_result to_chars(char* first, char* last, double value, chars_format format,
                                int precision) {
    const char* spec = format == chars_format::scientific ? "%.*e"
                       : format == chars_format::fixed    ? "%.*f"
                                                          : "%.*g";
    const int n = std::snprintf(nullptr, 0, spec, precision, value);
    if (n < 0 || n >= last - first) {
        return {last, errc::value_too_large};
    }
    // snprintf ends with a NUL the result does not include; write into room for it.
    char text[512];
    if (n >= static_cast<int>(sizeof text)) {
        return {last, errc::value_too_large};
    }
    std::snprintf(text, sizeof text, spec, precision, value);
    for (int i = 0; i < n; ++i) {
        first[i] = text[i];
    }
    return {first + n, errc{}};
}

inline to_chars_result to_chars(char* first, char* last, float value) {
    char text[32];
    for (int digits = 1;; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        if (digits == 9 || std::strtof(text, nullptr) == value) {
            break;
        }
    }
    int n = 0;
    while (text[n] != '\0') {
        if (first + n == last) {
            return {last, errc::value_too_large};
        }
        first[n] = text[n];
        ++n;
    }
    return {first + n, errc{}};
}
} // namespace std
#endif
