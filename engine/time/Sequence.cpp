#include "engine/time/Sequence.h"

#include "engine/time/SequenceScheduler.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <new>
#include <sanitizer/asan_interface.h>
#include <stdexcept>

namespace eng {

namespace {

// Frames are kept in blocks of multiples of kGrain bytes up to kLargest; larger ones come
// and go through the heap.
constexpr std::size_t kGrain = 64;
constexpr std::size_t kLargest = 4096;
constexpr std::size_t kClasses = kLargest / kGrain;
// Spare blocks kept of each size up to kSmall, even of sizes not used yet.
constexpr std::size_t kSmall = 1024;
constexpr std::size_t kMinSpare = 4;

struct FreeBlock {
    FreeBlock* next;
};

struct SizeClass {
    FreeBlock* free = nullptr;
    std::size_t spare = 0; // blocks on `free`
    std::size_t live = 0;  // blocks handed out
    std::size_t peak = 0;  // the most handed out at once
    std::size_t bytes = 0; // of each block

    // A spare block is poisoned for AddressSanitizer past its link (which the leak checker
    // follows), so that a frame used after its sequence ended is still caught.
    void push(void* memory) {
        auto* block = static_cast<FreeBlock*>(memory);
        block->next = free;
        free = block;
        spare += 1;
        ASAN_POISON_MEMORY_REGION(block + 1, bytes - sizeof(FreeBlock));
    }
    void* pop() {
        FreeBlock* block = free;
        ASAN_UNPOISON_MEMORY_REGION(block + 1, bytes - sizeof(FreeBlock));
        free = block->next;
        spare -= 1;
        return block;
    }
};

struct FramePool {
    std::mutex mutex;
    std::array<SizeClass, kClasses> classes;
    FramePool() {
        for (std::size_t i = 0; i < kClasses; ++i) {
            classes[i].bytes = (i + 1) * kGrain;
        }
    }
};

// Never destroyed: a frame may end while statics are torn down; the blocks stay reachable.
FramePool& pool() {
    static FramePool* p = new FramePool;
    return *p;
}

std::size_t classOf(std::size_t size) {
    return (size + kGrain - 1) / kGrain - 1;
}

} // namespace

void* detail::allocateSequenceFrame(std::size_t size) {
    if (size == 0 || size > kLargest) {
        return ::operator new(size);
    }
    FramePool& p = pool();
    std::lock_guard lock(p.mutex);
    SizeClass& c = p.classes[classOf(size)];
    c.live += 1;
    c.peak = std::max(c.peak, c.live);
    return c.free ? c.pop() : ::operator new(c.bytes);
}

void detail::freeSequenceFrame(void* frame, std::size_t size) noexcept {
    if (size == 0 || size > kLargest) {
        ::operator delete(frame);
        return;
    }
    FramePool& p = pool();
    std::lock_guard lock(p.mutex);
    SizeClass& c = p.classes[classOf(size)];
    c.live -= 1;
    c.push(frame);
}

void detail::reserveSequenceFrames() {
    FramePool& p = pool();
    std::lock_guard lock(p.mutex);
    for (std::size_t i = 0; i < kClasses; ++i) {
        SizeClass& c = p.classes[i];
        const std::size_t want = std::max(c.peak, c.bytes <= kSmall ? kMinSpare : 0);
        while (c.spare < want) {
            c.push(::operator new(c.bytes));
        }
    }
}

Sequence& Sequence::operator=(Sequence&& other) noexcept {
    if (this != &other) {
        if (handle_) {
            handle_.destroy();
        }
        handle_ = other.handle_;
        other.handle_ = {};
    }
    return *this;
}

Sequence::~Sequence() {
    if (handle_) {
        handle_.destroy();
    }
}

namespace detail {
void suspendSequence(Sequence::HandleType h, WaitKind kind, double seconds) {
    std::uint32_t record = h.promise().record;
    if (record == 0) {
        throw std::logic_error("a timed sequence waited without being started on a component");
    }
    h.promise().scheduler->suspend(record, kind, seconds);
}
} // namespace detail

} // namespace eng
