/*
 * Steps through a list of promoted games on a timer and opens the store page of the current one.
 * cpcount links the two: the sequence advances it and GameOpenLink reads it.
 */
#include "game/ads/NativeCp.h"

#include "engine/io/Device.h"
#include "engine/reflect/Reflect.h"
#include "game/ads/StoreLink.h"

namespace hauler::ads {

void NativeCp::onEnable() {
    // Reset before the sequence starts, since the sequence indexes the list with cpcount without a
    // range check.
    cpcount = 0;
    startSequence(CpBannerActive());
}

void NativeCp::onDisable() {
    stopAllSequences();
}

eng::Sequence NativeCp::CpBannerActive() {
    // An empty list has nothing to rotate.
    while (!native.empty()) {
        if (ads) {
            ads->sprite = native[static_cast<std::size_t>(cpcount)].ads_sprite;
        }
        co_await eng::WaitForSecondsRealtime(3);
        ++cpcount;
        // Wraps after the last entry: three entries give 0, 1, 2, 0. A list emptied during the
        // wait also resets to 0, and the loop then ends.
        if (cpcount > static_cast<int>(native.size()) - 1) {
            cpcount = 0;
        }
    }
}

void NativeCp::GameOpenLink() {
    if (cpcount >= 0 && cpcount < static_cast<int>(native.size())) {
        eng::Application::openUrl(
            ads::storeLink(native[static_cast<std::size_t>(cpcount)].gamelink));
    }
}

void NativeData::registerType(eng::TypeRegistry& r) {
    r.record<NativeData>("NativeData")
        .field("gamelink", &NativeData::gamelink)
        .field("ads_sprite", &NativeData::ads_sprite);
}

void NativeCp::registerType(eng::TypeRegistry& r) {
    r.component<NativeCp>("NativeCp")
        .field("native", &NativeCp::native)
        .field("ads", &NativeCp::ads)
        .field("cpcount", &NativeCp::cpcount)
        .op("GameOpenLink", &NativeCp::GameOpenLink);
}

} // namespace hauler::ads
