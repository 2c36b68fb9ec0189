/*
 * Draws the background behind the rectangle banner and keeps isNativeBannerOpen in step with the
 * banner's full-screen content events. onGui asks backgroundRect for the place on every pass
 * instead of caching it, so a change of position code, size or screen shows at the next draw.
 */
#include "game/ads/NativeBannerViewController.h"

#include "engine/io/Device.h"
#include "engine/io/Log.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Gui.h"
#include "game/ads/UnitFields.h"

namespace hauler::ads {

std::optional<eng::Rect> NativeBannerViewController::backgroundRect() const {
    const float sw = static_cast<float>(eng::Screen::width());
    const float sh = static_cast<float>(eng::Screen::height());
    // Halved in integer arithmetic first, as the placement is defined.
    const float half = static_cast<float>(eng::Screen::width() / 2);
    // The sizes and margins are pixels at 160 dpi; on a denser screen the background grows
    // with the banner in front of it (which is sized in density-independent pixels).
    const float k = eng::Screen::dpi() / kBackgroundDpi;
    const float bw = width * k, bh = height * k, wm = widthPadding * k, hm = heightPadding * k;
    const float w = bw + wm;
    const float h = bh + hm;
    // Half of each padding goes on either side of the banner. For example, at 320 dpi k is 2; with
    // width 300, widthPadding 20 and a screen 1080 wide, bw is 600 and wm is 40, so centred is 540
    // - 300 - 20 = 220 and w is 640, which leaves 220 free on the right as well.
    const float centred = half - bw / 2 - wm / 2;
    const float right = sw - bw - wm;
    const float bottom = sh - bh - hm;
    switch (_BannerPostions) {
    case 0:
        return eng::Rect{centred, 0, w, h};
    case 1:
        return eng::Rect{centred, bottom, w, h};
    case 2:
        return eng::Rect{0, 0, w, h};
    case 3:
        return eng::Rect{right, 0, w, h};
    case 4:
        return eng::Rect{0, bottom, w, h};
    case 5:
        return eng::Rect{right, bottom, w, h};
    default:
        return std::nullopt;
    }
}

void NativeBannerViewController::onGui() {
    if (!isBannerBGShow) {
        return;
    }
    if (auto rect = backgroundRect()) {
        eng::Gui::drawTexture(*rect, tex);
    }
}

void NativeBannerViewController::onContentOpened() {
    isNativeBannerOpen = true;
    GetBannerHeightWidth();
    eng::Log::info("Banner view full screen content opened.");
}

void NativeBannerViewController::onContentClosed() {
    isNativeBannerOpen = false;
    eng::Log::info("Banner view full screen content closed.");
}

void NativeBannerViewController::registerType(eng::TypeRegistry& r) {
    using N = NativeBannerViewController;
    auto b = r.component<N>("NativeBannerViewController");
    ads::bannerUnitFields(b);
    // IsNativeBannerOpen is both getter and setter; the cast registers the setter.
    b.field("isNativeBannerOpen", &N::isNativeBannerOpen)
        .op("IsNativeBannerOpen", static_cast<void (N::*)(bool)>(&N::IsNativeBannerOpen));
}

} // namespace hauler::ads
