// Timed sequences: C++20 coroutines that run across frames.
//
//   eng::Sequence Door::open() {
//       fade->setActive(true);
//       co_await eng::WaitForSeconds(1.5f);       // game seconds, frozen at time scale 0
//       co_await eng::WaitForSecondsRealtime(2);  // real seconds
//       co_await eng::WaitForEndOfFrame();
//       co_await eng::NextFrame();
//   }
//   startSequence(open());
//
// A wait object may be awaited many times; each await starts a new wait.
//
// The coroutines' frames come from a pool of blocks by size that keeps what ended for the
// next ones and is topped up when a scene is built, so starting a sequence in a frame does
// not allocate once the game has run a while.
#pragma once

#include "engine/compat/Coroutine.h"

#include <cstddef>
#include <cstdint>
#include <exception>

namespace eng {

class SequenceScheduler;

namespace detail {
void* allocateSequenceFrame(std::size_t size);
void freeSequenceFrame(void* frame, std::size_t size) noexcept;
// Puts spare blocks in the frame pool: of each size, as many as were ever in use at once
// (at least a few of the small sizes), so that many can start again without allocating.
void reserveSequenceFrames();
} // namespace detail

enum class WaitKind : std::uint8_t { None, NextFrame, GameTime, RealTime, EndOfFrame };

class Sequence {
public:
    struct promise_type {
        std::uint32_t record = 0;               // the scheduler's record, once started
        SequenceScheduler* scheduler = nullptr; // once started
        std::exception_ptr error;
        static void* operator new(std::size_t size) { return detail::allocateSequenceFrame(size); }
        static void operator delete(void* frame, std::size_t size) noexcept {
            detail::freeSequenceFrame(frame, size);
        }
        Sequence get_return_object() {
            return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using HandleType = std::coroutine_handle<promise_type>;

    Sequence(Sequence&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Sequence& operator=(Sequence&& other) noexcept;
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence();

    // Hands the coroutine over to the scheduler.
    HandleType release() {
        HandleType h = handle_;
        handle_ = {};
        return h;
    }

private:
    explicit Sequence(HandleType h) : handle_(h) {}
    HandleType handle_;
};

namespace detail {
// Records the wait on the running sequence; the scheduler resumes it later.
void suspendSequence(Sequence::HandleType h, WaitKind kind, double seconds);
} // namespace detail

struct WaitAwaiter {
    WaitKind kind;
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::HandleType h) const { detail::suspendSequence(h, kind, seconds); }
    void await_resume() const noexcept {}
};

// Seconds of game time (scaled; stands still while the time scale is 0).
struct WaitForSeconds {
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
    WaitAwaiter operator co_await() const { return {WaitKind::GameTime, seconds}; }
};
// Seconds of real time (unaffected by the time scale).
struct WaitForSecondsRealtime {
    float seconds;
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    WaitAwaiter operator co_await() const { return {WaitKind::RealTime, seconds}; }
};
// Until the end of the current frame (after the GUI pass).
struct WaitForEndOfFrame {
    WaitAwaiter operator co_await() const { return {WaitKind::EndOfFrame, 0}; }
};
// One frame: resumes with the sequences of the next frame.
struct NextFrame {
    WaitAwaiter operator co_await() const { return {WaitKind::NextFrame, 0}; }
};

} // namespace eng
