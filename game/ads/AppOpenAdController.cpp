/*
 * Runs the app-open ad from the foreground signal to the closing of the ad. onregister()
 * subscribes to app state changes, and a return to the foreground starts ShowAppOpen(), as does a
 * direct ShowAd(). That sequence either requests a new ad or raises the loading panel and
 * isAnyAdShowing, waits, and shows the held ad. Panel and flag must then come down together, which
 * happens in onAdClosed(), in onAdFailedToOpen() or at the end of the sequence if the ad has gone.
 */
#include "game/ads/AppOpenAdController.h"

#include "engine/core/Subsystems.h"
#include "engine/io/Device.h"
#include "engine/io/Log.h"
#include "engine/reflect/Reflect.h"
#include "game/ads/AdsController.h"
#include "game/ads/InterstitialAdController.h"
#include "game/ads/RewardedAdController.h"
#include "game/ads/ServicePanels.h"
#include "game/ads/TestAdUnits.h"
#include "game/ads/UnitFields.h"
#include "game/state/GameState.h"

namespace hauler::ads {

namespace {
// The entries are positional, so their order must match the members of Texts.
const FullScreenAdUnit::Texts kTexts = {
    "Loading app open ad.",
    "App open ad failed to load an ad with error : ",
    "Unexpected error: App open ad load event fired with  null ad and null error.",
    "App open ad loaded with response : ",
    "Destroying app open ad.",
    "App open ad paid {0} {1}.",
    "App open ad recorded an impression.",
    "App open ad was clicked.",
};

// Another full-screen ad of the service is open (units that are not configured count as
// not open), or the game asked for no app-open ad.
bool appOpenSuppressed() {
    if (hauler::gameState().ads.isSpecialCaseAppOpendoesnotplay) {
        return true;
    }
    // Without a service there are no other units to ask, so the ad is not held back. Below, each
    // handle is tested before its flag is read.
    AdsController* service = AdsController::Instance();
    if (!service) {
        return false;
    }
    return (service->interstitial && service->interstitial->isinterisOpen) ||
           (service->rewardedAd && service->rewardedAd->rewardisOpen) ||
           (service->interstitialGP && service->interstitialGP->isinterisOpen);
}
} // namespace

AppOpenAdController::AppOpenAdController()
    : FullScreenAdUnit(adnet::AdFormat::AppOpen, kTexts, testunits::kAppOpen) {}

void AppOpenAdController::ShowAd() {
    startSequence(ShowAppOpen());
}

void AppOpenAdController::onregister() {
    adnet::AdNetwork* net = adnet::AdNetwork::of(gameObject().engine().runState());
    if (!net) {
        return;
    }
    // The callback holds a handle rather than this, so a state change that arrives after the unit
    // is gone finds null and does nothing.
    eng::Handle<AppOpenAdController> self(this);
    appState_ = net->subscribeAppState([self](adnet::AppState state) {
        if (AppOpenAdController* unit = self.get()) {
            unit->OnAppStateChanged(state);
        }
    });
}

void AppOpenAdController::onDestroy() {
    appState_.reset();
}

void AppOpenAdController::OnAppStateChanged(adnet::AppState state) {
    eng::Log::info("App State changed to : " + std::string(adnet::name(state)));
    // ShowAppOpen() sets isAnyAdShowing before its waits, so a second return to the foreground
    // during the loading panel does not start a second sequence. ShowAd() does not make this
    // check.
    if (state == adnet::AppState::Foreground && !hauler::gameState().ads.isAnyAdShowing) {
        startSequence(ShowAppOpen());
    }
}

eng::Sequence AppOpenAdController::ShowAppOpen() {
    // A missing or stale ad is not awaited: this call starts a load and ends, and the new ad
    // serves a later call.
    if (!(canShowHeldAd() && eng::LocalClock::epochSeconds() < _expireTime)) {
        LoadAd();
        eng::Log::error("App open ad is not ready yet.");
        co_return;
    }
    eng::Log::info("Showing app open ad.");
    // Suppression is tested after readiness, so a suppressed call still replaces a stale ad, while
    // a fresh one stays held for next time.
    if (appOpenSuppressed()) {
        co_return;
    }
    ads::setServicePanel(ads::Panel::AppOpenLoading, true);
    hauler::gameState().ads.isAnyAdShowing = true;
    co_await eng::WaitForSecondsRealtime(1);
    co_await eng::WaitForSecondsRealtime(1);
    if (_appOpenAd) {
        // An ad that can no longer be shown reports failed-to-open, which takes the panel
        // down again.
        _appOpenAd->show();
    } else {
        // The ad was released during the wait: nothing will close the panel otherwise.
        ads::setServicePanel(ads::Panel::AppOpenLoading, false);
        hauler::gameState().ads.isAnyAdShowing = false;
    }
}

void AppOpenAdController::onAdLoaded() {
    // With TIMEOUT at 14400 seconds, an ad loaded at 1000000 can be shown up to 1014399; at
    // 1014400 the strict comparison in ShowAppOpen() already treats it as stale.
    _expireTime = eng::LocalClock::epochSeconds() + TIMEOUT;
}

void AppOpenAdController::onAdOpened() {
    eng::Log::info("App open ad full screen content opened.");
}

void AppOpenAdController::onAdClosed() {
    eng::Log::info("App open ad full screen content closed.");
    ads::setServicePanel(ads::Panel::AppOpenLoading, false);
    hauler::gameState().ads.isAnyAdShowing = false;
    LoadAd();
}

// Unlike onAdClosed(), this handler starts no load; the next ShowAppOpen() that finds nothing to
// show does.
void AppOpenAdController::onAdFailedToOpen(const adnet::AdError& error) {
    ads::setServicePanel(ads::Panel::AppOpenLoading, false);
    hauler::gameState().ads.isAnyAdShowing = false;
    eng::Log::error("App open ad failed to open full screen content with error : " +
                    error.toString());
}

void AppOpenAdController::registerType(eng::TypeRegistry& r) {
    auto b = r.component<AppOpenAdController>("AppOpenAdController");
    ads::fullScreenUnitFields(b);
    b.field("_expireTime", &AppOpenAdController::_expireTime)
        .op("onregister", &AppOpenAdController::onregister);
}

} // namespace hauler::ads
