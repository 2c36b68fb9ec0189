// What the files implementing eng::Engine share: the dispatch list ids, the wait arithmetic
// and the guarded callback call. Engine internals, not for the engine's users.
#pragma once

#include "engine/core/Engine.h"
#include "engine/io/Log.h"
#include "engine/time/Sequence.h"

#include <cmath>
#include <cstdint>
#include <exception>
#include <string>

namespace eng::detail {

inline constexpr double kTimeEpsilon = 1e-9;
// Float's relative rounding step (2^-23). Waits and delays mostly come in float seconds, and
// 0.3f is 0.30000001...: without this slack a wait meant to end on a frame boundary would
// end one frame late.
inline constexpr double kFloatStep = 1.0 / 8388608.0;

// When a wait of `seconds` from `now` is over.
inline double endOfWait(double now, double seconds) {
    return now + seconds - std::fabs(seconds) * kFloatStep;
}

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

namespace eng {

struct Engine::SeqRecord {
    Sequence::HandleType handle;
    Handle<Component> owner;
    Component* ownerRaw = nullptr;
    std::uint32_t generation = 1;
    WaitKind kind = WaitKind::None;
    double wakeAt = 0;
    std::uint64_t suspendFrame = 0;
    bool inUse = false;
    bool running = false;
    bool cancelled = false;
    // Place in the order of waits (see Engine::linkWait).
    bool linked = false;
    std::uint32_t prev = kNoRecord, next = kNoRecord;
    std::uint64_t label = 0;
    // Place in its owner's list of sequences (Component::firstSequence_).
    std::uint32_t ownerPrev = kNoRecord, ownerNext = kNoRecord;
};

} // namespace eng
