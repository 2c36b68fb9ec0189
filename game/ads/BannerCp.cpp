/*
 * Cycles a list of promoted games across four images and opens the store link of the current entry
 * on request. Enabling the component starts again at the first entry, and disabling it ends the
 * rotation. The rotation and GameOpenLink share cpcount, so the link matches the pictures on
 * screen.
 */
#include "game/ads/BannerCp.h"

#include "engine/io/Device.h"
#include "engine/reflect/Reflect.h"
#include "game/ads/AdsController.h"
#include "game/ads/StoreLink.h"

namespace hauler::ads {

namespace {
void put(const eng::Handle<eng::Image>& image, const eng::TextureRef& texture) {
    if (image) {
        image->sprite = texture;
    }
}
} // namespace

void BannerCp::onEnable() {
    cpcount = 0;
    if (AdsController* ads = AdsController::Instance()) {
        ads->HideBanner();
    }
    startSequence(CpBannerActive());
}

void BannerCp::onDisable() {
    // Ends the running loop, so that a later onEnable does not leave two loops advancing the same
    // cpcount.
    stopAllSequences();
}

eng::Sequence BannerCp::CpBannerActive() {
    // An empty list has nothing to rotate.
    while (!banner.empty()) {
        const BannerData& entry = banner[static_cast<std::size_t>(cpcount)];
        put(cptitle, entry.gamebg);
        put(Image1, entry.Image1);
        put(Image2, entry.Image2);
        put(Image3, entry.Image3);
        co_await eng::WaitForSecondsRealtime(3);
        ++cpcount;
        // With three entries cpcount goes 0, 1, 2, and then 3 > 2 sets it back to 0. The size is
        // read again after each wait.
        if (cpcount > static_cast<int>(banner.size()) - 1) {
            cpcount = 0;
        }
    }
}

void BannerCp::GameOpenLink() {
    // Also covers an empty list, where cpcount is 0 and there is no entry to open.
    if (cpcount >= 0 && cpcount < static_cast<int>(banner.size())) {
        eng::Application::openUrl(
            ads::storeLink(banner[static_cast<std::size_t>(cpcount)].gamelink));
    }
}

void BannerData::registerType(eng::TypeRegistry& r) {
    r.record<BannerData>("BannerData")
        .field("gamelink", &BannerData::gamelink)
        .field("gamebg", &BannerData::gamebg)
        .field("Image1", &BannerData::Image1)
        .field("Image2", &BannerData::Image2)
        .field("Image3", &BannerData::Image3);
}

void BannerCp::registerType(eng::TypeRegistry& r) {
    r.component<BannerCp>("BannerCp")
        .field("banner", &BannerCp::banner)
        .field("cptitle", &BannerCp::cptitle)
        .field("Image1", &BannerCp::Image1)
        .field("Image2", &BannerCp::Image2)
        .field("Image3", &BannerCp::Image3)
        .field("cpcount", &BannerCp::cpcount)
        .op("GameOpenLink", &BannerCp::GameOpenLink);
}

} // namespace hauler::ads
