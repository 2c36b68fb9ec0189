#include "platform/adnet/FullScreenAd.h"

#include "platform/adnet/AdNetwork.h"

namespace adnet {

FullScreenAd::FullScreenAd(Key, AdNetwork& network, AdFormat format, const std::string& adUnitId,
                           AdRequest request, ResponseInfo response)
    : network_(network.self_), format_(format), adUnitId_(&adUnitId), request_(std::move(request)),
      response_(std::move(response)) {}

bool FullScreenAd::canShow() const {
    return !destroyed_ && !shown_ && !network_.expired();
}

void FullScreenAd::show(RewardCallback onReward) {
    if (destroyed_) {
        return;
    }
    if (auto network = network_.lock()) {
        (*network)->show(*this, std::move(onReward));
    }
}

void FullScreenAd::destroy() {
    // The network treats a destroyed ad as gone from the screen and drops its queued events.
    destroyed_ = true;
    events = {};
    onReward_ = nullptr;
}

} // namespace adnet
