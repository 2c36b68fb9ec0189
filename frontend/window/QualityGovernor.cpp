#include "frontend/window/QualityGovernor.h"

#include <algorithm>

namespace frontend {

bool QualityGovernor::onFrame(double milliseconds) {
    if (level_ + 1 == kLevels.size()) {
        return false;
    }
    recent_[count_++] = milliseconds;
    if (count_ < kWindow) {
        return false;
    }
    count_ = 0;
    // The median: a scene load or a stall of a few frames does not count.
    auto middle = recent_.begin() + kWindow / 2;
    std::nth_element(recent_.begin(), middle, recent_.end());
    median_ = *middle;
    if (median_ <= kSlowFrameMs) {
        return false;
    }
    ++level_;
    return true;
}

} // namespace frontend
