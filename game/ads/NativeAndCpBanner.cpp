#include "game/ads/NativeAndCpBanner.h"

#include "game/ads/AdsController.h"

void NativeAndCpBanner::onEnable() {
    NativeAdsShow();
}

void NativeAndCpBanner::onDisable() {
    HideNativeandCpAd();
}

void NativeAndCpBanner::NativeAdsShow() {
    startSequence(NativeandCpAdShow());
}

void NativeAndCpBanner::HideNativeandCpAd() {
    AdsController* ads = AdsController::Instance();
    if (!ads) {
        return;
    }
    if (IsNative) {
        ads->HideBannerNative();
    }
    if (IsCpBanner) {
        ads->HideBannerCp();
    }
    if (IsNative || IsCpBanner) {
        ads->ShowBanner();
    }
}

eng::Sequence NativeAndCpBanner::NativeandCpAdShow() {
    co_await eng::WaitForSecondsRealtime(delaytime);
    AdsController* ads = AdsController::Instance();
    if (!ads) {
        co_return;
    }
    if (IsNative) {
        ads->ChangeNativeBannerPosition(_nativeBannerPostions);
        ads->ShowBannerNative();
    }
    if (IsCpBanner) {
        ads->ShowBannerCp();
    }
}
