// App-open unit: shown when the app comes back to the foreground (and when the splash asks),
// behind a two-second loading panel. An ad held for TIMEOUT or longer is stale.
#pragma once

#include "engine/time/Sequence.h"
#include "game/ads/FullScreenAdUnit.h"
#include "platform/adnet/AdNetwork.h"

namespace eng {
class TypeRegistry;
}

namespace hauler::ads {

class AppOpenAdController : public FullScreenAdUnit {
public:
    // Registers the type, its fields and operations under its authored name.
    static void registerType(eng::TypeRegistry& r);

    AppOpenAdController();

    // Local seconds an ad stays fresh after its load.
    static constexpr double TIMEOUT = 4 * 60 * 60;

    // Local date and time (seconds since 1970 on the local wall clock) after which the held
    // ad counts as stale.
    double _expireTime = 0;
    std::shared_ptr<adnet::FullScreenAd> _appOpenAd;

    // Starts the app-open sequence.
    void ShowAd();
    // Starts listening for the app's background/foreground changes. Loads nothing.
    void onregister();
    void OnAppStateChanged(adnet::AppState state);
    eng::Sequence ShowAppOpen();

    void onDestroy() override;

protected:
    std::shared_ptr<adnet::FullScreenAd>& heldAd() override { return _appOpenAd; }
    void onAdLoaded() override;
    void onAdOpened() override;
    void onAdClosed() override;
    void onAdFailedToOpen(const adnet::AdError& error) override;

private:
    adnet::Subscription appState_;
};

} // namespace hauler::ads
