// The coroutine library under one name. The browser build's standard library (libc++ 13)
// has it only as <experimental/coroutine>; its names are brought into std there, so the
// code says std::coroutine_handle on both builds.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
} // namespace std
#endif
