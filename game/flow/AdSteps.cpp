/*
 * Wraps two ad service calls with the null checks they need.
 */
#include "game/flow/AdSteps.h"

#include "game/ads/AdsController.h"

namespace hauler::flow {

void hideBannerNative() {
    if (hauler::ads::AdsController* ads = hauler::ads::AdsController::Instance()) {
        ads->HideBannerNative();
    }
}

// Works on the pointer passed in and does no lookup itself.
void showInterstitialScreen(hauler::ads::AdsController* ads, bool on) {
    if (ads && ads->_LoadingScreen) {
        ads->_LoadingScreen->setActive(on);
    }
}

} // namespace hauler::flow
