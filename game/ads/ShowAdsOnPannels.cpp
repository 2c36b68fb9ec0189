/*
 * Runs a timed ad sequence when a panel is enabled and swaps the banners back when it is disabled.
 * The buttons are locked first and released at the end of the sequence. With the default wait,
 * that is about 2 seconds without an interstitial and 2 + 3 + 0.1 = 5.1 seconds with one.
 */
#include "game/ads/ShowAdsOnPannels.h"

#include "engine/reflect/Reflect.h"
#include "game/ads/AdsController.h"
#include "game/ads/ServicePanels.h"

namespace hauler::ads {

namespace {
void setLoadingScreen(bool on) {
    if (AdsController* ads = AdsController::Instance(); ads && ads->_LoadingScreen) {
        ads->_LoadingScreen->setActive(on);
    }
}
} // namespace

void ShowAdsOnPannels::onEnable() {
    IsInteractableButton(false);
    startSequence(ShowAd());
}

void ShowAdsOnPannels::onDisable() {
    // Passes the same two flags that ShowAd reads, so changing them while the panel is up changes
    // what gets hidden.
    ads::restoreMainBanner(IsNative, IsCpBanner);
}

void ShowAdsOnPannels::IsInteractableButton(bool status) {
    for (const auto& button : _buttons) {
        if (button) {
            button->interactable = status;
        }
    }
}

eng::Sequence ShowAdsOnPannels::ShowAd() {
    co_await eng::WaitForSecondsRealtime(_waitPlayAds);
    if (AdsController* ads = AdsController::Instance()) {
        if (ads->AdAvailability() && ads->IsInterstitialAdUsed_GP()) {
            setLoadingScreen(true);
            co_await eng::WaitForSecondsRealtime(3);
            // The service is looked up again after each wait instead of reusing ads, because it
            // may have gone while the sequence was suspended.
            if (AdsController* service = AdsController::Instance()) {
                service->ShowInterstitialGP();
            }
            co_await eng::WaitForSecondsRealtime(0.1f);
            // The native banner follows the interstitial whatever IsNative says.
            if (AdsController* service = AdsController::Instance()) {
                service->ShowBannerNative();
            }
            setLoadingScreen(false);
        }
        if (AdsController* service = AdsController::Instance()) {
            if (IsNative) {
                service->ShowBannerNative();
            }
            if (IsCpBanner) {
                service->ShowBannerCp();
            }
        }
    }
    // Outside the service check, so the buttons are released even when there is no service or no
    // ad available.
    IsInteractableButton(true);
}

void ShowAdsOnPannels::registerType(eng::TypeRegistry& r) {
    r.component<ShowAdsOnPannels>("ShowAdsOnPannels")
        .field("_waitPlayAds", &ShowAdsOnPannels::_waitPlayAds)
        .field("_buttons", &ShowAdsOnPannels::_buttons)
        .field("IsNative", &ShowAdsOnPannels::IsNative)
        .field("IsCpBanner", &ShowAdsOnPannels::IsCpBanner)
        .op("IsInteractableButton", &ShowAdsOnPannels::IsInteractableButton);
}

} // namespace hauler::ads
