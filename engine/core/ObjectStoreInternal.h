// What the files of the object store share: the dispatch list ids and the guarded callback
// call. Internal to the store, not for its users.
#pragma once

#include "engine/core/Component.h"
#include "engine/io/Log.h"

#include <cstdint>
#include <exception>
#include <string>

namespace eng::detail {

enum ListId { kListUpdate = 0, kListLate = 1, kListFixed = 2, kListGui = 3 };
inline constexpr std::uint32_t kListMasks[4] = {kCbUpdate, kCbLateUpdate, kCbFixedUpdate, kCbOnGui};

// Runs one callback of `c`; an exception it throws is logged and goes no further.
template <class F> void guardedCall(Component& c, const char* what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::error(std::string(what) + " of " + c.describe() + " failed: " + e.what());
    }
}

} // namespace eng::detail
