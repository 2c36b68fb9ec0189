#include "game/ads/BannerViewController.h"

#include "engine/io/Log.h"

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
    GetBannerHeightWidth();
    ActiveBannerSpace();
    eng::Log::info("Banner view full screen content opened.");
}

void BannerViewController::onContentClosed() {
    isBannerAdOpen = false;
    UnActiveBannerSpace();
    eng::Log::info("Banner view full screen content closed.");
}
