// Rewarded-interstitial unit. The service does not hold one; authored buttons and events
// drive it directly.
#pragma once

#include "game/ads/FullScreenAdUnit.h"

class RewardedInterstitialAdController : public FullScreenAdUnit {
public:
    RewardedInterstitialAdController();

    std::shared_ptr<adnet::FullScreenAd> _rewardedInterstitialAd;

    void ShowAd();

protected:
    std::shared_ptr<adnet::FullScreenAd>& heldAd() override { return _rewardedInterstitialAd; }
    void onAdOpened() override;
    void onAdClosed() override;
    void onAdFailedToOpen(const adnet::AdError& error) override;
};
