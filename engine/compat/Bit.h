// <bit> with std::bit_cast on both builds: the browser build's standard library (libc++ 13)
// lacks it, and the compiler's builtin does the same.
#pragma once

#include <bit>

#if !defined(__cpp_lib_bit_cast)
namespace std {
template <class To, class From> constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}
} // namespace std
#endif
