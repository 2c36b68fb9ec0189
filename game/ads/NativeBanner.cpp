/*
 * Shows the native banner while this object is enabled; on disable it hides that banner before
 * bringing the standard one back.
 */
#include "game/ads/NativeBanner.h"

#include "engine/reflect/Reflect.h"
#include "game/ads/AdsController.h"

namespace hauler::ads {

void NativeBanner::onEnable() {
    if (AdsController* ads = AdsController::Instance()) {
        // Position code 5 is used when bottomright is set and 4 otherwise, chosen before the
        // banner is shown.
        ads->ChangeNativeBannerPosition(bottomright ? 5 : 4);
        ads->ShowBannerNative();
    }
}

void NativeBanner::onDisable() {
    if (AdsController* ads = AdsController::Instance()) {
        ads->HideBannerNative();
        ads->ShowBanner();
    }
}

void NativeBanner::registerType(eng::TypeRegistry& r) {
    r.component<NativeBanner>("NativeBanner").field("bottomright", &NativeBanner::bottomright);
}

} // namespace hauler::ads
