// Replaces the global operator new/delete of the benchmark program. Kept in a
// file of its own so the compiler never sees these bodies inlined at a call site.
#include "bench/AllocationCount.h"

#include <array>
#include <atomic>
#include <cstdlib>
#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <new>

namespace {

// Relaxed order is enough, since this is a plain tally that orders no other data.
std::atomic<std::uint64_t> gAllocations{0};

constexpr int kStackDepth = 24;
constexpr std::size_t kStacks = 256;
struct Stack {
    std::size_t size = 0;
    int depth = 0;
    void* frames[kStackDepth];
};
// Fixed static storage, so that recording a stack needs no heap of its own.
std::array<Stack, kStacks> gStacks;
// Keeps counting past kStacks, which lets printTrace() say how many stacks were dropped.
std::atomic<std::size_t> gRecorded{0};
std::atomic<bool> gTracing{false};
// backtrace() may call operator new itself the first time (loading the unwinder).
thread_local bool tInside = false;

// Must stay a real call, like allocate(): printTrace() skips a fixed number of leading frames. An
// allocation made while tInside is set is still counted, but not recorded.
[[gnu::noinline]] void count(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (!gTracing.load(std::memory_order_relaxed) || tInside) {
        return;
    }
    // The atomic increment gives each thread a slot of its own, so no lock is needed to fill it.
    std::size_t slot = gRecorded.fetch_add(1, std::memory_order_relaxed);
    if (slot >= kStacks) {
        return;
    }
    tInside = true;
    Stack& stack = gStacks[slot];
    stack.size = size;
    stack.depth = backtrace(stack.frames, kStackDepth);
    tInside = false;
}

[[gnu::noinline]] void* allocate(std::size_t size) {
    count(size);
    // malloc(0) may return null, but operator new has to return a real pointer even for zero
    // bytes.
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

[[gnu::noinline]] void* allocateAligned(std::size_t size, std::align_val_t align) {
    count(size);
    const auto a = static_cast<std::size_t>(align);
    // Rounds the size up to a multiple of the alignment: 100 bytes at 64 become (100 + 63) / 64 *
    // 64 = 128.
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) {
        return p;
    }
    throw std::bad_alloc();
}

} // namespace

std::uint64_t bench::allocationCount() {
    return gAllocations.load(std::memory_order_relaxed);
}

// The warm-up backtrace() may allocate, and tInside stops the recording but not the count. Take a
// starting allocationCount() after this call, not before.
void bench::startTracing() {
    void* warm[1];
    tInside = true;
    backtrace(warm, 1);
    tInside = false;
    gRecorded.store(0);
    gTracing.store(true);
}

void bench::stopTracing() {
    gTracing.store(false);
}

// Call it after stopTracing(): the exchange resets the slot counter, so with tracing on, new
// allocations would overwrite the stacks being printed.
void bench::printTrace(std::FILE* out) {
    const std::size_t recorded = gRecorded.exchange(0);
    const std::size_t shown = recorded < kStacks ? recorded : kStacks;
    for (std::size_t s = 0; s < shown; ++s) {
        const Stack& stack = gStacks[s];
        std::fprintf(out, "  allocation %zu: %zu bytes\n", s + 1, stack.size);
        // Frame 0 is count(), 1 allocate(), 2 operator new.
        for (int f = 3; f < stack.depth; ++f) {
            Dl_info info{};
            void* pc = stack.frames[f];
            if (dladdr(pc, &info) == 0 || !info.dli_fname) {
                std::fprintf(out, "    %p\n", pc);
                continue;
            }
            int status = 0;
            // Gives null for names that are not mangled C++, such as main; the raw symbol is then
            // shown.
            char* name = info.dli_sname
                             ? abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status)
                             : nullptr;
            const char* shownName = name ? name : (info.dli_sname ? info.dli_sname : "?");
            // The offset counts from the module's load base: pc 0x5234 in a module at 0x5000
            // prints as +0x234.
            std::fprintf(out, "    %s  (%s+%#zx)\n", shownName, info.dli_fname,
                         static_cast<std::size_t>(static_cast<char*>(pc) -
                                                  static_cast<char*>(info.dli_fbase)));
            // The demangled name comes from malloc, and freeing null is harmless.
            std::free(name);
        }
    }
    if (recorded > kStacks) {
        std::fprintf(out, "  ... %zu more allocations not recorded\n", recorded - kStacks);
    }
}

// The library's default array and nothrow forms call this one, so they are counted too.
void* operator new(std::size_t size) {
    return allocate(size);
}

void* operator new(std::size_t size, std::align_val_t align) {
    return allocateAligned(size, align);
}

// free() suits both malloc and aligned_alloc memory, so all four deletes can share it.
void operator delete(void* p) noexcept {
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}

void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
