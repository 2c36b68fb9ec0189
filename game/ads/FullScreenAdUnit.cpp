/*
 * Carries one full-screen ad through its life on behalf of the derived units. LoadAd drops the
 * held ad and requests another, onLoadResult stores what arrives and attaches the handlers, and
 * later events end as log lines or in the derived unit's hooks. The ad sits in the derived unit's
 * own field, reached through heldAd(), whose reference lets this class fill and clear it.
 */
#include "game/ads/FullScreenAdUnit.h"

#include "engine/core/Handle.h"
#include "engine/core/Subsystems.h"
#include "engine/io/Log.h"
#include "game/ads/AdText.h"
#include "platform/adnet/AdNetwork.h"

namespace hauler::ads {

// Copying texts copies its pointers, not the characters, so the strings must outlive the unit, as
// literals do.
FullScreenAdUnit::FullScreenAdUnit(adnet::AdFormat format, const Texts& texts,
                                   std::string defaultAdUnitId)
    : _adUnitId(std::move(defaultAdUnitId)), format_(format), texts_(texts) {}

void FullScreenAdUnit::LoadAd() {
    if (heldAd()) {
        DestroyAd();
    }
    eng::Log::info(texts_.loading);
    adnet::AdNetwork* net = adnet::AdNetwork::of(gameObject().engine().runState());
    if (!net) {
        return;
    }
    // The handle keeps a result that arrives after this unit is gone from touching it.
    eng::Handle<FullScreenAdUnit> self(this);
    net->loadAd(
        format_, _adUnitId, adnet::AdRequest{},
        [self](std::shared_ptr<adnet::FullScreenAd> ad, std::optional<adnet::AdError> error) {
            if (FullScreenAdUnit* unit = self.get()) {
                unit->onLoadResult(ad, error);
            }
        });
}

void FullScreenAdUnit::onLoadResult(const std::shared_ptr<adnet::FullScreenAd>& ad,
                                    const std::optional<adnet::AdError>& error) {
    // The error is tested first, so an ad delivered together with an error is not stored.
    if (error) {
        eng::Log::error({texts_.loadFailed, error->toString()});
        return;
    }
    if (!ad) {
        eng::Log::error(texts_.unexpected);
        return;
    }
    ads::logResponse(texts_.loaded, ad->responseInfo());
    // Stored before onAdLoaded runs, so that the hook already finds the new ad through heldAd().
    heldAd() = ad;
    onAdLoaded();
    RegisterEventHandlers(ad);
}

void FullScreenAdUnit::DestroyAd() {
    std::shared_ptr<adnet::FullScreenAd>& ad = heldAd();
    if (!ad) {
        return;
    }
    eng::Log::info(texts_.destroying);
    // destroy() comes before reset() because reset only drops this reference, and another
    // shared_ptr could still keep the object alive.
    ad->destroy();
    ad.reset();
}

void FullScreenAdUnit::LogResponseInfo() {
    if (const auto& ad = heldAd()) {
        eng::Log::info(ad->responseInfo().toString());
    }
}

bool FullScreenAdUnit::canShowHeldAd() {
    const auto& ad = heldAd();
    return ad && ad->canShow();
}

void FullScreenAdUnit::RegisterEventHandlers(const std::shared_ptr<adnet::FullScreenAd>& ad) {
    // Handlers capture the unit's handle, never the ad itself (that would keep it alive).
    eng::Handle<FullScreenAdUnit> self(this);
    ad->events.paid = [self](const adnet::AdValue& value) {
        // The temporary NumberText lives until the end of the full expression, so its view stays
        // valid during the log call.
        if (FullScreenAdUnit* unit = self.get()) {
            ads::logFormatted(unit->texts_.paid, ads::NumberText(value.valueMicros).view(),
                              value.currencyCode);
        }
    };
    ad->events.impressionRecorded = [self] {
        if (FullScreenAdUnit* unit = self.get()) {
            eng::Log::info(unit->texts_.impression);
        }
    };
    ad->events.clicked = [self] {
        if (FullScreenAdUnit* unit = self.get()) {
            eng::Log::info(unit->texts_.clicked);
        }
    };
    // From here on the events go to the derived unit's hooks, since the units differ in them; the
    // three above only log.
    ad->events.fullScreenContentOpened = [self] {
        if (FullScreenAdUnit* unit = self.get()) {
            unit->onAdOpened();
        }
    };
    ad->events.fullScreenContentClosed = [self] {
        if (FullScreenAdUnit* unit = self.get()) {
            unit->onAdClosed();
        }
    };
    ad->events.fullScreenContentFailed = [self](const adnet::AdError& error) {
        if (FullScreenAdUnit* unit = self.get()) {
            unit->onAdFailedToOpen(error);
        }
    };
}

} // namespace hauler::ads
