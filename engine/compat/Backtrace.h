// backtrace() and backtrace_symbols_fd() on both builds. WebAssembly has no frames to walk
// from C: there the frame list is empty and the "symbols" are the JavaScript call stack,
// which names the wasm functions.
#pragma once

#if __has_include(<execinfo.h>)
#include <execinfo.h>
#else
#include <emscripten.h>
#include <unistd.h>

inline int backtrace(void** /*frames*/, int /*size*/) {
    return 0;
}

inline void backtrace_symbols_fd(void* const* /*frames*/, int /*count*/, int fd) {
    static char text[16384];
    const int n = emscripten_get_callstack(EM_LOG_JS_STACK | EM_LOG_FUNC_PARAMS, text, sizeof text);
    if (n > 1 && ::write(fd, text, static_cast<size_t>(n - 1)) < 0) {
        return;
    }
}
#endif
