/*
 * Runs one timed sequence, started by onEnable or by CompletAdsWin: buttons off, wait, try the
 * interstitial if the service allows it, buttons on, then nativeadsload. Disabling the component
 * invokes disableadsevent.
 */
#include "game/ads/InterstitalAdsLevelWin.h"

#include "engine/reflect/Reflect.h"
#include "game/ads/AdsController.h"

namespace hauler::ads {

void InterstitalAdsLevelWin::onEnable() {
    startSequence(ShowcompleteAdsAfterLevelWin());
}

void InterstitalAdsLevelWin::onDisable() {
    disableadsevent.invoke();
}

void InterstitalAdsLevelWin::CompletAdsWin() {
    startSequence(ShowcompleteAdsAfterLevelWin());
}

void InterstitalAdsLevelWin::ButtonsIntreactableFalseorTrue(bool isActive) {
    for (const auto& button : btns) {
        // Entries are handles, so one that is unset or whose button is gone is skipped.
        if (button) {
            button->interactable = isActive;
        }
    }
}

eng::Sequence InterstitalAdsLevelWin::ShowcompleteAdsAfterLevelWin() {
    ButtonsIntreactableFalseorTrue(false);
    co_await eng::WaitForSecondsRealtime(waittime);
    AdsController* ads = AdsController::Instance();
    if (ads && ads->AdAvailability() && ads->IsInterstitialAdUsed_GP()) {
        if (ads->_LoadingScreen) {
            ads->_LoadingScreen->setActive(true);
        }
        co_await eng::WaitForSecondsRealtime(2);
        // The service is looked up again after each wait, because the pointer taken before it may
        // no longer be valid.
        if (AdsController* service = AdsController::Instance()) {
            service->ShowInterstitialGP();
        }
        // The loading panel stays up for another 0.1 seconds after the show call, then goes off
        // whether or not an ad appeared.
        co_await eng::WaitForSecondsRealtime(0.1f);
        if (AdsController* service = AdsController::Instance();
            service && service->_LoadingScreen) {
            service->_LoadingScreen->setActive(false);
        }
    }
    // Reached with or without an ad, so the buttons come back on both paths. With the default
    // waittime that is after about 3 seconds without an attempt and 5.1 with one.
    ButtonsIntreactableFalseorTrue(true);
    nativeadsload.invoke();
}

void InterstitalAdsLevelWin::registerType(eng::TypeRegistry& r) {
    r.component<InterstitalAdsLevelWin>("InterstitalAdsLevelWin")
        .field("waittime", &InterstitalAdsLevelWin::waittime)
        .field("btns", &InterstitalAdsLevelWin::btns)
        .field("nativeadsload", &InterstitalAdsLevelWin::nativeadsload)
        .field("disableadsevent", &InterstitalAdsLevelWin::disableadsevent)
        .op("CompletAdsWin", &InterstitalAdsLevelWin::CompletAdsWin)
        .op("ButtonsIntreactableFalseorTrue",
            &InterstitalAdsLevelWin::ButtonsIntreactableFalseorTrue);
}

} // namespace hauler::ads
