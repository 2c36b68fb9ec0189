/*
 * Ties the space object to the banner: it goes on when the banner is shown or its full screen
 * content opens, and off when the banner is hidden or that content closes. The open flag follows
 * the same events.
 */
#include "game/ads/BannerViewController.h"

#include "engine/io/Log.h"
#include "engine/reflect/Reflect.h"
#include "game/ads/UnitFields.h"

namespace hauler::ads {

void BannerViewController::ActiveBannerSpace() {
    if (_bannerSpace) {
        _bannerSpace->setActive(true);
    }
}

void BannerViewController::UnActiveBannerSpace() {
    if (_bannerSpace) {
        _bannerSpace->setActive(false);
    }
}

void BannerViewController::onContentOpened() {
    isBannerAdOpen = true;
    isBannerBGShow = true;
    // Measures the view again, so height and width are current before the space object goes on.
    GetBannerHeightWidth();
    ActiveBannerSpace();
    eng::Log::info("Banner view full screen content opened.");
}

void BannerViewController::onContentClosed() {
    isBannerAdOpen = false;
    UnActiveBannerSpace();
    eng::Log::info("Banner view full screen content closed.");
}

void BannerViewController::registerType(eng::TypeRegistry& r) {
    using B = BannerViewController;
    auto b = r.component<B>("BannerViewController");
    ads::bannerUnitFields(b);
    b.field("isBannerAdOpen", &B::isBannerAdOpen)
        .field("_bannerSpace", &B::_bannerSpace)
        .op("IsBannerAdOpen", static_cast<void (B::*)(bool)>(&B::IsBannerAdOpen))
        .op("ActiveBannerSpace", &B::ActiveBannerSpace)
        .op("UnActiveBannerSpace", &B::UnActiveBannerSpace);
}

} // namespace hauler::ads
