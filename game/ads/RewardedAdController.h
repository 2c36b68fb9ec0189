// Rewarded-video unit. The reward goes to whatever authored event it holds when the network
// reports it; the service replaces that event (AdsController::AddRewardEvent).
#pragma once

#include "engine/core/Event.h"
#include "game/ads/FullScreenAdUnit.h"

namespace eng {
class TypeRegistry;
}

namespace hauler::ads {

class RewardedAdController : public FullScreenAdUnit {
public:
    // Registers the type, its fields and operations under its authored name.
    static void registerType(eng::TypeRegistry& r);

    RewardedAdController();

    std::shared_ptr<adnet::FullScreenAd> _rewardedAd;
    eng::Event OnUserEarnedRewardEvent;
    // True from opening (or from the reward) until the ad closes or fails to open.
    bool rewardisOpen = false;

    void ShowAd();
    bool IsAdLoaded();

protected:
    std::shared_ptr<adnet::FullScreenAd>& heldAd() override { return _rewardedAd; }
    void onAdOpened() override;
    void onAdClosed() override;
    void onAdFailedToOpen(const adnet::AdError& error) override;

private:
    void onReward(const adnet::Reward& reward);
};

} // namespace hauler::ads
