// Second banner unit: a fixed 300 x 250 medium rectangle with a drawn background (`tex`
// stretched behind it) in the GUI pass, at positions 0..5.
#pragma once

#include "engine/math/Math.h"
#include "game/ads/BannerUnit.h"

#include <optional>

namespace eng {
class TypeRegistry;
}

namespace hauler::ads {

class NativeBannerViewController : public BannerUnit {
public:
    // Registers the type, its fields and operations under its authored name.
    static void registerType(eng::TypeRegistry& r);

    NativeBannerViewController() : BannerUnit(adnet::AdSize::MediumRectangle) {}

    bool isNativeBannerOpen = false;

    bool IsNativeBannerOpen() const { return isNativeBannerOpen; }
    void IsNativeBannerOpen(bool v) { isNativeBannerOpen = v; }

    // The screen density at which `width`, `height` and the paddings are drawn as pixels.
    static constexpr float kBackgroundDpi = 160;

    // The background rectangle for the current fields and screen, in screen pixels (origin
    // top-left), or nothing at position 6 and at codes outside 0..6; scaled by the screen's
    // dpi / kBackgroundDpi.
    std::optional<eng::Rect> backgroundRect() const;

    void onGui() override;

protected:
    void setOpen(bool open) override { isNativeBannerOpen = open; }
    void onLoadFailed() override { isNativeBannerOpen = false; }
    void onContentOpened() override;
    void onContentClosed() override;
};

} // namespace hauler::ads
