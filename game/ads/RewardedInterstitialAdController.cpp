/*
 * Shows a held rewarded interstitial ad and requests another when none can be shown or when one
 * closes. A reward is only logged here: no event is raised and no state is kept, unlike in
 * RewardedAdController. The base class reaches the ad through heldAd, which returns the same
 * pointer that ShowAd uses.
 */
#include "game/ads/RewardedInterstitialAdController.h"

#include "engine/io/Log.h"
#include "engine/reflect/Reflect.h"
#include "game/ads/AdText.h"
#include "game/ads/ServicePanels.h"
#include "game/ads/TestAdUnits.h"
#include "game/ads/UnitFields.h"

namespace hauler::ads {

namespace {
// Filled by position, so the order must match the members of FullScreenAdUnit::Texts.
const FullScreenAdUnit::Texts kTexts = {
    "Loading rewarded interstitial ad.",
    "Rewarded interstitial ad failed to load an ad with error : ",
    "Unexpected error: Rewarded interstitial load event fired with null ad and null error.",
    "Rewarded interstitial ad loaded with response : ",
    "Destroying rewarded interstitial ad.",
    "Rewarded interstitial ad paid {0} {1}.",
    "Rewarded interstitial ad recorded an impression.",
    "Rewarded interstitial ad was clicked.",
};
} // namespace

RewardedInterstitialAdController::RewardedInterstitialAdController()
    : FullScreenAdUnit(adnet::AdFormat::RewardedInterstitial, kTexts,
                       testunits::kRewardedInterstitial) {}

void RewardedInterstitialAdController::ShowAd() {
    if (canShowHeldAd()) {
        // The callback captures nothing, so it does not depend on this component still existing
        // when the reward arrives.
        _rewardedInterstitialAd->show([](const adnet::Reward& reward) {
            eng::Log::info(
                {"Rewarded interstitial ad rewarded : ", ads::NumberText(reward.amount).view()});
        });
        return;
    }
    // Requests an ad for a later call; the caller has to call ShowAd again to see it.
    LoadAd();
    eng::Log::error("Rewarded interstitial ad is not ready yet.");
}

void RewardedInterstitialAdController::onAdOpened() {
    eng::Log::info("Rewarded interstitial ad full screen content opened.");
}

void RewardedInterstitialAdController::onAdClosed() {
    LoadAd();
    ads::setServicePanel(ads::Panel::RewardedLoading, false);
    eng::Log::info("Rewarded interstitial ad full screen content closed.");
}

void RewardedInterstitialAdController::onAdFailedToOpen(const adnet::AdError& error) {
    // Only the panel is cleared here. No new load is requested, so the next one comes from ShowAd
    // or an explicit LoadAd.
    ads::setServicePanel(ads::Panel::RewardedLoading, false);
    eng::Log::error("Rewarded interstitial ad failed to open full screen content with error : " +
                    error.toString());
}

void RewardedInterstitialAdController::registerType(eng::TypeRegistry& r) {
    auto b = r.component<RewardedInterstitialAdController>("RewardedInterstitialAdController");
    ads::fullScreenUnitFields(b);
}

} // namespace hauler::ads
