/*
 * Gives the ad units and placements two null-tolerant actions on the ad service: switching a
 * loading panel and returning to the main banner.
 */
#include "game/ads/ServicePanels.h"

#include "game/ads/AdsController.h"

namespace hauler::ads {

void setServicePanel(Panel panel, bool on) {
    AdsController* service = AdsController::Instance();
    if (!service) {
        return;
    }
    // The last branch takes every value other than the first two, so a new Panel value needs its
    // own test here.
    const eng::Handle<eng::GameObject>& target = panel == Panel::Loading ? service->_LoadingScreen
                                                 : panel == Panel::RewardedLoading
                                                     ? service->_RewardedLoading
                                                     : service->_AppOpenLoading;
    if (target) {
        target->setActive(on);
    }
}

void restoreMainBanner(bool native, bool crossPromotion) {
    AdsController* ads = AdsController::Instance();
    if (!ads) {
        return;
    }
    // The replacements are hidden before the main banner is shown.
    if (native) {
        ads->HideBannerNative();
    }
    if (crossPromotion) {
        ads->HideBannerCp();
    }
    if (native || crossPromotion) {
        ads->ShowBanner();
    }
}

} // namespace hauler::ads
