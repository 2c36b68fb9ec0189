// The shared pattern of the full-screen ad format units (interstitial, rewarded, rewarded
// interstitial, app-open): load through the network, hold one ad, attach the handlers, log
// every step with the unit's own texts. Each unit says what differs in its event handlers.
#pragma once

#include "engine/core/Component.h"
#include "platform/adnet/FullScreenAd.h"
#include "platform/adnet/Types.h"

#include <memory>
#include <optional>
#include <string>

namespace hauler::ads {

class FullScreenAdUnit : public eng::Component {
public:
    // The unit's log texts.
    struct Texts {
        const char* loading;
        const char* loadFailed; // + error
        const char* unexpected; // load callback with neither ad nor error
        const char* loaded;     // + response information
        const char* destroying;
        const char* paid; // {0} value, {1} currency code
        const char* impression;
        const char* clicked;
    };

    std::string _adUnitId;

    // Releases any held ad and loads a new one.
    void LoadAd();
    // Releases the held ad (logs only when one is held).
    void DestroyAd();
    void LogResponseInfo();
    // Attaches the handlers in this order: paid, impression, clicked, opened, closed, failed.
    void RegisterEventHandlers(const std::shared_ptr<adnet::FullScreenAd>& ad);

protected:
    FullScreenAdUnit(adnet::AdFormat format, const Texts& texts, std::string defaultAdUnitId);

    // The unit's own field that holds the network object.
    virtual std::shared_ptr<adnet::FullScreenAd>& heldAd() = 0;
    // Runs after a load has delivered an ad, before the handlers are attached.
    virtual void onAdLoaded() {}
    virtual void onAdOpened() = 0;
    virtual void onAdClosed() = 0;
    virtual void onAdFailedToOpen(const adnet::AdError& error) = 0;

    // True when an ad is held and the network says it can be shown.
    bool canShowHeldAd();

private:
    void onLoadResult(const std::shared_ptr<adnet::FullScreenAd>& ad,
                      const std::optional<adnet::AdError>& error);

    adnet::AdFormat format_;
    Texts texts_;
};

} // namespace hauler::ads
