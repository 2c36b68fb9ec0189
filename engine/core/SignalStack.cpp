#include "engine/core/SignalStack.h"

#include <csignal>
#include <memory>

namespace eng {

#if defined(__EMSCRIPTEN__)
// WebAssembly has no signals: a fault ends the module through JavaScript, on no stack of ours.
bool hasSignalStack() {
    return false;
}

void installSignalStack() {}
#else
namespace {

// Room for the crash reporter's handler, backtrace() included.
constexpr std::size_t kStackBytes = 64 * 1024;

struct ThreadStack {
    std::unique_ptr<char[]> memory;
    ~ThreadStack() {
        if (!memory) {
            return;
        }
        // Switched off before the memory goes, so a late signal never lands on freed memory.
        stack_t off{};
        off.ss_flags = SS_DISABLE;
        sigaltstack(&off, nullptr);
    }
};

thread_local ThreadStack tStack;

} // namespace

bool hasSignalStack() {
    stack_t current{};
    return sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) == 0;
}

void installSignalStack() {
    if (hasSignalStack()) {
        return;
    }
    auto memory = std::make_unique<char[]>(kStackBytes);
    stack_t stack{};
    stack.ss_sp = memory.get();
    stack.ss_size = kStackBytes;
    if (sigaltstack(&stack, nullptr) == 0) {
        tStack.memory = std::move(memory);
    }
}
#endif

} // namespace eng
