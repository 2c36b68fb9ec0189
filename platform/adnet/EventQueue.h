// The network's delivery queue. Everything the network and the consent service report to the
// game (load results, ad events, app-state changes, consent answers) is posted here with a due
// time and runs only inside pump(), which the host calls once per frame on its main thread.
// Actions are kept in place (Action) in a list with room made up front, so posting and
// pumping allocate nothing while the queue stays within that room.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace adnet {

// A callable of at most kBytes (its captures) stored in place, never on the heap. Posting a
// larger one does not compile.
class Action {
public:
    static constexpr std::size_t kBytes = 256;

    Action() = default;
    template <class F>
    requires(!std::is_same_v<std::decay_t<F>, Action>) Action(F&& f) {
        using T = std::decay_t<F>;
        static_assert(sizeof(T) <= kBytes && alignof(T) <= alignof(std::max_align_t),
                      "an event queue action captures at most Action::kBytes");
        ::new (static_cast<void*>(storage_)) T(std::forward<F>(f));
        ops_ = &kOps<T>;
    }
    Action(Action&& other) noexcept { take(other); }
    Action& operator=(Action&& other) noexcept {
        if (this != &other) {
            reset();
            take(other);
        }
        return *this;
    }
    Action(const Action&) = delete;
    Action& operator=(const Action&) = delete;
    ~Action() { reset(); }

    void operator()() { ops_->call(storage_); }
    explicit operator bool() const { return ops_ != nullptr; }

private:
    struct Ops {
        void (*call)(void* self);
        void (*moveTo)(void* self, void* to) noexcept; // and destroys self
        void (*destroy)(void* self) noexcept;
    };
    template <class T>
    static constexpr Ops kOps = {
        [](void* self) { (*static_cast<T*>(self))(); },
        [](void* self, void* to) noexcept {
            ::new (to) T(std::move(*static_cast<T*>(self)));
            static_cast<T*>(self)->~T();
        },
        [](void* self) noexcept { static_cast<T*>(self)->~T(); },
    };
    void take(Action& other) noexcept {
        if (other.ops_) {
            other.ops_->moveTo(other.storage_, storage_);
            ops_ = std::exchange(other.ops_, nullptr);
        }
    }
    void reset() noexcept {
        if (ops_) {
            std::exchange(ops_, nullptr)->destroy(storage_);
        }
    }

    alignas(std::max_align_t) unsigned char storage_[kBytes];
    const Ops* ops_ = nullptr;
};

class EventQueue {
public:
    EventQueue() { items_.reserve(kRoom); }

    // The real time (seconds) of the latest pump; 0 before the first. Delays count from here.
    double now() const { return now_; }

    // Posts `action` to run at the first pump whose time is at least now() + delaySeconds
    // (negative delays count as 0). Actions that are due together run in posting order.
    void post(double delaySeconds, Action action);

    // Advances the time to realNow (never backwards) and runs every due action that was posted
    // before this call. Actions posted while pumping wait for a later pump even when due at
    // once, so a handler that shows or loads again cannot starve the frame. A nested pump
    // from inside an action does nothing. Allocates nothing when nothing is due.
    void pump(double realNow);

    std::size_t size() const { return items_.size(); }

private:
    // Items that fit without allocating: more than the network ever has pending at once.
    static constexpr std::size_t kRoom = 64;
    struct Item {
        double due;
        std::uint64_t sequence;
        Action action;
    };
    std::vector<Item> items_; // ordered by (due, sequence)
    std::uint64_t nextSequence_ = 0;
    double now_ = 0;
    bool pumping_ = false;
};

} // namespace adnet
