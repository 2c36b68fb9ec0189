// The C++ runtime's view of the exception being handled, on both builds. WebAssembly's
// exceptions (thrown through JavaScript) keep no such record, so there the type is unknown.
#pragma once

#include <cxxabi.h>
#include <typeinfo>

namespace eng::compat {

inline const std::type_info* currentExceptionType() {
#if defined(__EMSCRIPTEN__)
    return nullptr;
#else
    return abi::__cxa_current_exception_type();
#endif
}

} // namespace eng::compat
