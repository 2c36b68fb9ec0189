/*
 * Shows the native banner, the Cp banner, both or neither, as the two flags say, once delaytime
 * has passed after the object is enabled. Disabling the object hands the same flags to
 * restoreMainBanner.
 */
#include "game/ads/NativeAndCpBanner.h"

#include "engine/reflect/Reflect.h"
#include "game/ads/AdsController.h"
#include "game/ads/ServicePanels.h"

namespace hauler::ads {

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
    ads::restoreMainBanner(IsNative, IsCpBanner);
}

eng::Sequence NativeAndCpBanner::NativeandCpAdShow() {
    // The service is looked up only after the wait, so it need not exist yet when the object is
    // enabled.
    co_await eng::WaitForSecondsRealtime(delaytime);
    AdsController* ads = AdsController::Instance();
    if (!ads) {
        co_return;
    }
    if (IsNative) {
        // The position is set before the banner is shown, so it does not appear in its old place
        // first.
        ads->ChangeNativeBannerPosition(_nativeBannerPostions);
        ads->ShowBannerNative();
    }
    if (IsCpBanner) {
        ads->ShowBannerCp();
    }
}

void NativeAndCpBanner::registerType(eng::TypeRegistry& r) {
    r.component<NativeAndCpBanner>("NativeAndCpBanner")
        .field("IsNative", &NativeAndCpBanner::IsNative)
        .field("IsCpBanner", &NativeAndCpBanner::IsCpBanner)
        .field("_nativeBannerPostions", &NativeAndCpBanner::_nativeBannerPostions)
        .field("delaytime", &NativeAndCpBanner::delaytime)
        .op("NativeAdsShow", &NativeAndCpBanner::NativeAdsShow)
        .op("HideNativeandCpAd", &NativeAndCpBanner::HideNativeandCpAd);
}

} // namespace hauler::ads
