/*
 * Picks a random cross-promotion entry and keeps its index in rand, which ties the picture on
 * screen to the store page that RateLinks() opens. onEnable() draws the first entry and may start
 * ChangeBanner(), which draws again after each wait.
 */
#include "game/ads/BannerRandom.h"

#include "engine/io/Device.h"
#include "engine/reflect/Reflect.h"
#include "engine/run/Engine.h"
#include "engine/ui/UI.h"
#include "game/ads/StoreLink.h"

#include <random>

namespace hauler::ads {

void BannerRandom::onEnable() {
    if (Ads.empty()) {
        return;
    }
    pick();
    // randFlag is read only here, so changing it later does not affect a loop already running.
    if (randFlag) {
        startSequence(ChangeBanner());
    }
}

void BannerRandom::pick() {
    if (Ads.empty()) {
        return;
    }
    // Both bounds are inclusive: three entries give 0 to 2, and the same one can come up twice
    // running. An empty list would give the invalid range 0 to -1, hence the check above.
    std::uniform_int_distribution<int> draw(0, static_cast<int>(Ads.size()) - 1);
    rand = draw(eng::Engine::current().random());
    if (auto* image = getComponent<eng::Image>()) {
        image->sprite = Ads[static_cast<std::size_t>(rand)].NativeAD;
    }
}

eng::Sequence BannerRandom::ChangeBanner() {
    for (;;) {
        co_await eng::WaitForSecondsRealtime(3);
        pick();
    }
}

void BannerRandom::RateLinks() {
    if (rand >= 0 && rand < static_cast<int>(Ads.size())) {
        eng::Application::openUrl(
            ads::storeLink(Ads[static_cast<std::size_t>(rand)].ADPackageName));
    }
}

void AdData::registerType(eng::TypeRegistry& r) {
    r.record<AdData>("AdData")
        .field("NativeAD", &AdData::NativeAD)
        .field("ADPackageName", &AdData::ADPackageName);
}

void BannerRandom::registerType(eng::TypeRegistry& r) {
    r.component<BannerRandom>("BannerRandom")
        .field("Ads", &BannerRandom::Ads)
        .field("rand", &BannerRandom::rand)
        .field("randFlag", &BannerRandom::randFlag)
        .op("RateLinks", &BannerRandom::RateLinks);
}

} // namespace hauler::ads
