/*
 * Shows a held rewarded ad, hands the reward to the current event and asks for the next ad. ShowAd
 * either shows what is held or falls back to LoadAd. Closing starts a new load, while a failure to
 * open does not. Both of those endings clear rewardisOpen and switch the rewarded loading panel
 * off.
 */
#include "game/ads/RewardedAdController.h"

#include "engine/core/Handle.h"
#include "engine/io/Log.h"
#include "engine/reflect/Reflect.h"
#include "game/ads/AdText.h"
#include "game/ads/ServicePanels.h"
#include "game/ads/TestAdUnits.h"
#include "game/ads/UnitFields.h"

namespace hauler::ads {

namespace {
// Filled by position, so the order must match the members of FullScreenAdUnit::Texts. The paid
// text is a template with two placeholders.
const FullScreenAdUnit::Texts kTexts = {
    "Loading rewarded ad.",
    "Rewarded ad failed to load an ad with error : ",
    "Unexpected error: Rewarded load event fired with null ad and null error.",
    "Rewarded ad loaded with response : ",
    "Destroying rewarded ad.",
    "Rewarded ad paid {0} {1}.",
    "Rewarded ad recorded an impression.",
    "Rewarded ad was clicked.",
};
} // namespace

RewardedAdController::RewardedAdController()
    : FullScreenAdUnit(adnet::AdFormat::Rewarded, kTexts, testunits::kRewarded) {}

bool RewardedAdController::IsAdLoaded() {
    return canShowHeldAd();
}

void RewardedAdController::ShowAd() {
    if (canShowHeldAd()) {
        eng::Log::info("Showing rewarded ad.");
        // The callback reaches the unit through a handle instead of a raw this, and the reward is
        // dropped if the handle yields nothing by then.
        eng::Handle<RewardedAdController> self(this);
        _rewardedAd->show([self](const adnet::Reward& reward) {
            if (RewardedAdController* unit = self.get()) {
                unit->onReward(reward);
            }
        });
        return;
    }
    // No ad will cover the screen on this path, so the loading panel is taken down. The load only
    // prepares a later ShowAd; this call shows nothing.
    ads::setServicePanel(ads::Panel::RewardedLoading, false);
    LoadAd();
    eng::Log::error("Rewarded ad is not ready yet.");
}

void RewardedAdController::onReward(const adnet::Reward& reward) {
    rewardisOpen = true;
    // A copy: an action may replace the event while it runs.
    eng::Event event = OnUserEarnedRewardEvent;
    // Runs before the log line, so the listeners have already acted when the reward is logged.
    event.invoke();
    ads::logFormatted("Rewarded ad granted a reward: {0} {1}",
                      ads::NumberText(reward.amount).view(), reward.type);
}

void RewardedAdController::onAdOpened() {
    eng::Log::info("Rewarded ad full screen content opened.");
    rewardisOpen = true;
}

void RewardedAdController::onAdClosed() {
    rewardisOpen = false;
    LoadAd();
    ads::setServicePanel(ads::Panel::RewardedLoading, false);
    eng::Log::info("Rewarded ad full screen content closed.");
}

void RewardedAdController::onAdFailedToOpen(const adnet::AdError& error) {
    rewardisOpen = false;
    ads::setServicePanel(ads::Panel::RewardedLoading, false);
    eng::Log::error("Rewarded ad failed to open full screen content with error : " +
                    error.toString());
}

void RewardedAdController::registerType(eng::TypeRegistry& r) {
    auto b = r.component<RewardedAdController>("RewardedAdController");
    ads::fullScreenUnitFields(b);
    b.field("OnUserEarnedRewardEvent", &RewardedAdController::OnUserEarnedRewardEvent)
        .field("rewardisOpen", &RewardedAdController::rewardisOpen);
}

} // namespace hauler::ads
