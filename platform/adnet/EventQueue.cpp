#include "platform/adnet/EventQueue.h"

#include <algorithm>
#include <utility>

namespace adnet {

void EventQueue::post(double delaySeconds, Action action) {
    const double due = now_ + std::max(delaySeconds, 0.0);
    // Sequences only grow, so the first item due later is the insertion point.
    auto at = std::upper_bound(items_.begin(), items_.end(), due,
                               [](double value, const Item& item) { return value < item.due; });
    items_.insert(at, Item{due, nextSequence_++, std::move(action)});
}

void EventQueue::pump(double realNow) {
    if (pumping_) {
        return;
    }
    now_ = std::max(now_, realNow);
    pumping_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{pumping_};
    // Items posted from here on get sequences >= limit; they are due no earlier than now_,
    // so they sort behind every older due item and the loop stops at the first of them.
    const std::uint64_t limit = nextSequence_;
    while (!items_.empty() && items_.front().due <= now_ && items_.front().sequence < limit) {
        Action action = std::move(items_.front().action);
        items_.erase(items_.begin());
        action();
    }
}

} // namespace adnet
