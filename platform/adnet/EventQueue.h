// The network's delivery queue. Everything the network and the consent service report to the
// game (load results, ad events, app-state changes, consent answers) is posted here with a due
// time and runs only inside pump(), which the host calls once per frame on its main thread.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>

namespace adnet {

class EventQueue {
public:
    // The real time (seconds) of the latest pump; 0 before the first. Delays count from here.
    double now() const { return now_; }

    // Posts `action` to run at the first pump whose time is at least now() + delaySeconds
    // (negative delays count as 0). Actions that are due together run in posting order.
    void post(double delaySeconds, std::function<void()> action);

    // Advances the time to realNow (never backwards) and runs every due action that was posted
    // before this call. Actions posted while pumping wait for a later pump even when due at
    // once, so a handler that shows or loads again cannot starve the frame. A nested pump
    // from inside an action does nothing. Allocates nothing when nothing is due.
    void pump(double realNow);

    std::size_t size() const { return items_.size(); }

private:
    struct Item {
        double due;
        std::uint64_t sequence;
        std::function<void()> action;
    };
    std::deque<Item> items_; // ordered by (due, sequence)
    std::uint64_t nextSequence_ = 0;
    double now_ = 0;
    bool pumping_ = false;
};

} // namespace adnet
