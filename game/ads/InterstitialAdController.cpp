/*
 * Shows the held interstitial and keeps isinterisOpen and the loading panel in step with it.
 * ShowAd shows an ad only if one is ready, otherwise it starts a load for a later call. Closing an
 * ad loads the next one, so the unit refills itself after each completed showing.
 */
#include "game/ads/InterstitialAdController.h"

#include "engine/io/Log.h"
#include "engine/reflect/Reflect.h"
#include "game/ads/ServicePanels.h"
#include "game/ads/TestAdUnits.h"
#include "game/ads/UnitFields.h"

namespace hauler::ads {

namespace {
// Filled by position, so the order must match the fields of Texts; a swapped pair would still
// compile and log the wrong text.
const FullScreenAdUnit::Texts kTexts = {
    "Loading interstitial ad.",
    "Interstitial ad failed to load an ad with error : ",
    "Unexpected error: Interstitial load event fired with null ad and null error.",
    "Interstitial ad loaded with response : ",
    "Destroying interstitial ad.",
    "Interstitial ad paid {0} {1}.",
    "Interstitial ad recorded an impression.",
    "Interstitial ad was clicked.",
};
} // namespace

InterstitialAdController::InterstitialAdController()
    : FullScreenAdUnit(adnet::AdFormat::Interstitial, kTexts, testunits::kInterstitial) {}

void InterstitialAdController::ShowAd() {
    if (canShowHeldAd()) {
        eng::Log::info("Showing interstitial ad.");
        _interstitialAd->show();
        isinterisOpen = true;
        return;
    }
    // No ad will open, so no ad event will take the loading panel down; it has to be done here.
    ads::setServicePanel(ads::Panel::Loading, false);
    // The new ad is not shown when it arrives; it waits for the next ShowAd.
    LoadAd();
    eng::Log::error("Interstitial ad is not ready yet.");
}

void InterstitialAdController::onAdOpened() {
    ads::setServicePanel(ads::Panel::Loading, false);
    eng::Log::info("Interstitial ad full screen content opened.");
    isinterisOpen = true;
}

void InterstitialAdController::onAdClosed() {
    ads::setServicePanel(ads::Panel::Loading, false);
    isinterisOpen = false;
    LoadAd();
    eng::Log::info("Interstitial ad full screen content closed.");
}

void InterstitialAdController::onAdFailedToOpen(const adnet::AdError& error) {
    ads::setServicePanel(ads::Panel::Loading, false);
    // Clears the flag that ShowAd had already set. Nothing is reloaded here: the next ShowAd that
    // finds no showable ad does that.
    isinterisOpen = false;
    eng::Log::error("Interstitial ad failed to open full screen content with error : " +
                    error.toString());
}

void InterstitialAdController::registerType(eng::TypeRegistry& r) {
    auto b = r.component<InterstitialAdController>("InterstitialAdController");
    ads::fullScreenUnitFields(b);
    b.field("isinterisOpen", &InterstitialAdController::isinterisOpen);
}

} // namespace hauler::ads
