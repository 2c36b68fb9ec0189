/*
 * Fills the engine's global reflection registry with the types of the advertising layer.
 * registerAdsTypes() fetches that one registry and passes it by reference through four local
 * helpers, which in turn call the static registerType of each class. The helpers keep no state of
 * their own, so the registry is all they share. Nothing here discovers types, so a new one needs
 * its own line in one of the groups.
 */
#include "game/ads/AdsTypes.h"

#include "engine/reflect/Reflect.h"
#include "game/ads/AdsController.h"
#include "game/ads/AppOpenAdController.h"
#include "game/ads/BannerCp.h"
#include "game/ads/BannerRandom.h"
#include "game/ads/BannerViewController.h"
#include "game/ads/ConsentController.h"
#include "game/ads/InitializeAds.h"
#include "game/ads/InterstitalAdsLevelWin.h"
#include "game/ads/InterstitialAdController.h"
#include "game/ads/MENULOADADS.h"
#include "game/ads/NativeAndCpBanner.h"
#include "game/ads/NativeBanner.h"
#include "game/ads/NativeBannerViewController.h"
#include "game/ads/NativeCp.h"
#include "game/ads/OpenAppChecker.h"
#include "game/ads/Panelads.h"
#include "game/ads/PrivacyOptions.h"
#include "game/ads/RewardedAdController.h"
#include "game/ads/RewardedInterstitialAdController.h"
#include "game/ads/ShowAdsOnPannels.h"
#include "game/ads/WatchVideo.h"
#include "game/ads/mainmenuads.h"
#include "game/ads/playareaads.h"

namespace hauler::ads {

namespace {

// AdsController goes in before the units it holds handles to; those follow in registerUnits().
void registerService(eng::TypeRegistry& r) {
    AdsController::registerType(r);
    InitializeAds::registerType(r);
    PrivacyOptions::registerType(r);
}

void registerUnits(eng::TypeRegistry& r) {
    InterstitialAdController::registerType(r);
    RewardedAdController::registerType(r);
    RewardedInterstitialAdController::registerType(r);
    AppOpenAdController::registerType(r);
    ConsentController::registerType(r);
    BannerViewController::registerType(r);
    NativeBannerViewController::registerType(r);
}

void registerPlacements(eng::TypeRegistry& r) {
    InterstitalAdsLevelWin::registerType(r);
    ShowAdsOnPannels::registerType(r);
    NativeAndCpBanner::registerType(r);
    NativeBanner::registerType(r);
    OpenAppChecker::registerType(r);
    WatchVideo::registerType(r);
    Panelads::registerType(r);
    MENULOADADS::registerType(r);
    mainmenuads::registerType(r);
    playareaads::registerType(r);
}

// Record types come before the components built on them: BannerRandom keeps a vector of AdData and
// BannerCp a vector of BannerData. Keep that order when adding a record.
void registerCrossPromotion(eng::TypeRegistry& r) {
    NativeData::registerType(r);
    BannerData::registerType(r);
    AdData::registerType(r);
    NativeCp::registerType(r);
    BannerCp::registerType(r);
    BannerRandom::registerType(r);
}

} // namespace

void registerAdsTypes() {
    eng::TypeRegistry& r = eng::TypeRegistry::global();
    registerService(r);
    registerUnits(r);
    registerPlacements(r);
    registerCrossPromotion(r);
}

} // namespace hauler::ads
