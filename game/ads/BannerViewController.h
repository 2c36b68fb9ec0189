// Main banner unit: adaptive, anchored, full screen width. Draws no background; keeps a
// space object on while it shows.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "game/ads/BannerUnit.h"

namespace eng {
class TypeRegistry;
}

namespace hauler::ads {

class BannerViewController : public BannerUnit {
public:
    // Registers the type, its fields and operations under its authored name.
    static void registerType(eng::TypeRegistry& r);

    BannerViewController() : BannerUnit(adnet::AdSize::AnchoredAdaptiveFullWidth) {}

    bool isBannerAdOpen = false;
    eng::Handle<eng::GameObject> _bannerSpace;

    bool IsBannerAdOpen() const { return isBannerAdOpen; }
    void IsBannerAdOpen(bool v) { isBannerAdOpen = v; }

    void ActiveBannerSpace();
    void UnActiveBannerSpace();

protected:
    void setOpen(bool open) override { isBannerAdOpen = open; }
    void onShown() override { ActiveBannerSpace(); }
    void onHidden() override { UnActiveBannerSpace(); }
    void onContentOpened() override;
    void onContentClosed() override;
};

} // namespace hauler::ads
