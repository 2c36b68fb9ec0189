/*
 * Takes the service's banners down while this component is enabled and puts them back when it is
 * disabled. The three banner flags carry the state from one call to the other, so the disabling
 * method relies on the enabling one having run first.
 */
#include "game/ads/OpenAppChecker.h"

#include "engine/reflect/Reflect.h"
#include "game/ads/AdsController.h"
#include "game/state/GameState.h"

namespace hauler::ads {

void OpenAppChecker::onEnable() {
    LoadingEnablerMethod();
}

void OpenAppChecker::onDisable() {
    LoadingDisablerMethod();
}

void OpenAppChecker::LoadingEnablerMethod() {
    if (!isOpenAppLoading) {
        hauler::gameState().ads.isAnyAdShowing = true;
    }
    AdsController* ads = AdsController::Instance();
    // Recorded before the hide calls below, so the flags describe the screen as it was. Without a
    // service all three become false, and a later disable restores nothing.
    isbanner = ads && ads->IsBannerAdOpen();
    isNativebanner = ads && ads->IsNativeBannerOpen();
    isCpbanner = ads && ads->IsCpBannerOpen();
    if (!ads) {
        return;
    }
    if (isNativebanner) {
        ads->HideBannerNative();
    }
    if (isbanner) {
        ads->HideBanner();
    }
    if (isCpbanner) {
        ads->HideBannerCp();
    }
}

void OpenAppChecker::LoadingDisablerMethod() {
    // Tests the same flag as the enabling method, so isOpenAppLoading must not change in between
    // or the two writes no longer pair up.
    if (!isOpenAppLoading) {
        hauler::gameState().ads.isAnyAdShowing = false;
    }
    AdsController* ads = AdsController::Instance();
    if (!ads) {
        return;
    }
    if (isNativebanner) {
        ads->ShowBannerNative();
    }
    if (isCpbanner) {
        ads->ShowBannerCp();
    }
    // The standard banner does not come back over a native banner.
    if (isbanner && !ads->IsNativeBannerOpen()) {
        ads->ShowBanner();
    }
}

void OpenAppChecker::registerType(eng::TypeRegistry& r) {
    r.component<OpenAppChecker>("OpenAppChecker")
        .field("isOpenAppLoading", &OpenAppChecker::isOpenAppLoading)
        .field("isbanner", &OpenAppChecker::isbanner)
        .field("isNativebanner", &OpenAppChecker::isNativebanner)
        .field("isCpbanner", &OpenAppChecker::isCpbanner)
        .op("LoadingEnablerMethod", &OpenAppChecker::LoadingEnablerMethod)
        .op("LoadingDisablerMethod", &OpenAppChecker::LoadingDisablerMethod);
}

} // namespace hauler::ads
