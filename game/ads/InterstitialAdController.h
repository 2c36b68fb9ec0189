// Interstitial unit; the service holds two, one for menu transitions and one for gameplay.
#pragma once

#include "game/ads/FullScreenAdUnit.h"

namespace eng {
class TypeRegistry;
}

namespace hauler::ads {

class InterstitialAdController : public FullScreenAdUnit {
public:
    // Registers the type, its fields and operations under its authored name.
    static void registerType(eng::TypeRegistry& r);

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

} // namespace hauler::ads
