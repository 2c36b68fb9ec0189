// Rewarded-interstitial unit. The service does not hold one; authored buttons and events
// drive it directly.
#pragma once

#include "game/ads/FullScreenAdUnit.h"

namespace eng {
class TypeRegistry;
}

namespace hauler::ads {

class RewardedInterstitialAdController : public FullScreenAdUnit {
public:
    // Registers the type, its fields and operations under its authored name.
    static void registerType(eng::TypeRegistry& r);

    RewardedInterstitialAdController();

    std::shared_ptr<adnet::FullScreenAd> _rewardedInterstitialAd;

    void ShowAd();

protected:
    std::shared_ptr<adnet::FullScreenAd>& heldAd() override { return _rewardedInterstitialAd; }
    void onAdOpened() override;
    void onAdClosed() override;
    void onAdFailedToOpen(const adnet::AdError& error) override;
};

} // namespace hauler::ads
