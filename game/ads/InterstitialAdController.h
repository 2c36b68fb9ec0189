// Interstitial unit; the service holds two, one for menu transitions and one for gameplay.
#pragma once

#include "game/ads/FullScreenAdUnit.h"

class InterstitialAdController : public FullScreenAdUnit {
public:
    InterstitialAdController();

    std::shared_ptr<adnet::FullScreenAd> _interstitialAd;
    // True from showing until the ad closes or fails to open.
    bool isinterisOpen = false;

    void ShowAd();

protected:
    std::shared_ptr<adnet::FullScreenAd>& heldAd() override { return _interstitialAd; }
    void onAdOpened() override;
    void onAdClosed() override;
    void onAdFailedToOpen(const adnet::AdError& error) override;
};
