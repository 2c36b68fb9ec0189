#include "game/flow/AdSteps.h"

#include "game/ads/AdsController.h"

namespace flow {

void hideBannerNative() {
    if (AdsController* ads = AdsController::Instance()) {
        ads->HideBannerNative();
    }
}

void showInterstitialScreen(AdsController* ads, bool on) {
    if (ads && ads->_LoadingScreen) {
        ads->_LoadingScreen->setActive(on);
    }
}

} // namespace flow
