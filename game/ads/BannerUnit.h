// The shared pattern of the two banner units: one network banner view, created once and
// reused for later loads, shown, hidden and moved by the service; every step logged.
#pragma once

#include "engine/asset/Asset.h"
#include "engine/core/Component.h"
#include "game/ads/TestAdUnits.h"
#include "platform/adnet/BannerView.h"
#include "platform/adnet/Types.h"

#include <memory>
#include <string>

namespace hauler::ads {

class BannerUnit : public eng::Component {
public:
    std::string _adUnitId = testunits::kBanner;
    // Ad position code 0..6 (0 top ... 6 centre); used when the view is created.
    int _BannerPostions = 0;
    std::shared_ptr<adnet::BannerView> _bannerView;
    eng::TextureRef tex;
    // True while the banner is shown (the native unit draws its background then).
    bool isBannerBGShow = false;
    // The view's size converted for on-screen drawing: pixels / dpi x 240.
    float height = 0;
    float width = 0;
    float heightPadding = 15;
    float widthPadding = 30;

    void CreateBannerView();
    void ListenToAdEvents();
    void LoadAd();
    void ShowAd();
    void HideAd();
    void DestroyAd();
    void LogResponseInfo();
    void ChangeBannerPosition(int adPosition);
    void GetBannerHeightWidth();
    void BannerBG(bool status);

protected:
    explicit BannerUnit(adnet::AdSize size) : size_(size) {}

    // The unit's open flag (isBannerAdOpen or isNativeBannerOpen).
    virtual void setOpen(bool open) = 0;
    virtual void onShown() {}
    virtual void onHidden() {}
    virtual void onLoadFailed() {}
    virtual void onContentOpened() = 0;
    virtual void onContentClosed() = 0;

private:
    adnet::AdSize size_;
};

} // namespace hauler::ads
