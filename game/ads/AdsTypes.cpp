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
#include "game/ads/RewardedAdController.h"
#include "game/ads/RewardedInterstitialAdController.h"
#include "game/ads/ShowAdsOnPannels.h"
#include "game/ads/WatchVideo.h"
#include "game/ads/mainmenuads.h"
#include "game/ads/playareaads.h"
#include "game/state/GameState.h"

#include <optional>

// The initialisation guard's three states as JSON: null, false, true.
template <> struct eng::Codec<std::optional<bool>> {
    static const char* expected() { return "a boolean or null"; }
    static void read(std::optional<bool>& out, const Json& v, LoadContext& ctx,
                     const std::string& ptr) {
        if (v.is_null()) {
            out.reset();
            return;
        }
        bool b = false;
        Codec<bool>::read(b, v, ctx, ptr);
        out = b;
    }
    static Json write(const std::optional<bool>& v) { return v ? Json(*v) : Json(nullptr); }
};

namespace {

template <class T> void fullScreenUnitFields(eng::TypeBuilder<T>& b) {
    b.template field<std::string>("_adUnitId", &T::_adUnitId);
    b.op("LoadAd", &T::LoadAd).op("ShowAd", &T::ShowAd).op("DestroyAd", &T::DestroyAd);
    b.op("LogResponseInfo", &T::LogResponseInfo);
}

template <class T> void bannerUnitFields(eng::TypeBuilder<T>& b) {
    b.template field<std::string>("_adUnitId", &T::_adUnitId);
    b.template field<int>("_BannerPostions", &T::_BannerPostions);
    b.template field<eng::TextureRef>("tex", &T::tex);
    b.template field<bool>("isBannerBGShow", &T::isBannerBGShow);
    b.template field<float>("height", &T::height);
    b.template field<float>("width", &T::width);
    b.template field<float>("heightPadding", &T::heightPadding);
    b.template field<float>("widthPadding", &T::widthPadding);
    b.op("CreateBannerView", &T::CreateBannerView).op("ListenToAdEvents", &T::ListenToAdEvents);
    b.op("LoadAd", &T::LoadAd).op("ShowAd", &T::ShowAd).op("HideAd", &T::HideAd);
    b.op("DestroyAd", &T::DestroyAd).op("LogResponseInfo", &T::LogResponseInfo);
    b.op("ChangeBannerPosition", &T::ChangeBannerPosition);
    b.op("GetBannerHeightWidth", &T::GetBannerHeightWidth).op("BannerBG", &T::BannerBG);
}

void registerService(eng::TypeRegistry& r) {
    using A = AdsController;
    auto b = r.component<A>("AdsController");
    b.staticField("_instance",
                  &hauler::runField<&hauler::GameState::ads, &hauler::AdsState::_instance>)
        .staticField("isAnyAdShowing",
                     &hauler::runField<&hauler::GameState::ads, &hauler::AdsState::isAnyAdShowing>)
        .staticField("isSpecialCaseAppOpendoesnotplay",
                     &hauler::runField<&hauler::GameState::ads,
                                       &hauler::AdsState::isSpecialCaseAppOpendoesnotplay>)
        .staticField("_isInitialized",
                     &hauler::runField<&hauler::GameState::ads, &hauler::AdsState::_isInitialized>)
        .staticField("TestDeviceIds",
                     &hauler::runField<&hauler::GameState::ads, &hauler::AdsState::TestDeviceIds>);
    b.field("_testAd", &A::_testAd)
        .field("isUmpUsed", &A::isUmpUsed)
        .field("consentController", &A::consentController)
        .field("isOpenAppAdUsed", &A::isOpenAppAdUsed)
        .field("openAdController", &A::openAdController)
        .field("isBannerAdUsed", &A::isBannerAdUsed)
        .field("banner", &A::banner)
        .field("isNativeAdUsed", &A::isNativeAdUsed)
        .field("nativeBanner", &A::nativeBanner)
        .field("isInterstitialAdUsed_MM", &A::isInterstitialAdUsed_MM)
        .field("interstitial", &A::interstitial)
        .field("isInterstitialAdUsed_GP", &A::isInterstitialAdUsed_GP)
        .field("interstitialGP", &A::interstitialGP)
        .field("isRewardedAdUsed", &A::isRewardedAdUsed)
        .field("rewardedAd", &A::rewardedAd)
        .field("_CPBannerAd", &A::_CPBannerAd)
        .field("_CPNativeAd", &A::_CPNativeAd)
        .field("_LoadingScreen", &A::_LoadingScreen)
        .field("_RewardedLoading", &A::_RewardedLoading)
        .field("_AppOpenLoading", &A::_AppOpenLoading)
        .field("isCpBannerOpen", &A::isCpBannerOpen)
        .field("_API_Level", &A::_API_Level)
        .field("ExculdeDevicesList", &A::ExculdeDevicesList)
        .field("_deviceModel", &A::_deviceModel)
        .field("isDeviceExculde", &A::isDeviceExculde)
        .field("isAdmobInitialized", &A::isAdmobInitialized)
        .field("testDeviceId", &A::testDeviceId);
    // The property setters; their getters are plain reads of the fields above.
    using SetFlag = void (A::*)(bool);
    b.op("IsOpenAppAdUsed", static_cast<SetFlag>(&A::IsOpenAppAdUsed))
        .op("IsBannerAdUsed", static_cast<SetFlag>(&A::IsBannerAdUsed))
        .op("IsNativeAdUsed", static_cast<SetFlag>(&A::IsNativeAdUsed))
        .op("IsInterstitialAdUsed_MM", static_cast<SetFlag>(&A::IsInterstitialAdUsed_MM))
        .op("IsInterstitialAdUsed_GP", static_cast<SetFlag>(&A::IsInterstitialAdUsed_GP))
        .op("IsRewardedAdUsed", static_cast<SetFlag>(&A::IsRewardedAdUsed))
        .op("IsCpBannerOpen", static_cast<SetFlag>(&A::IsCpBannerOpen));
    b.op("Initialize", &A::Initialize)
        .op("SetUpTestIDs", &A::SetUpTestIDs)
        .op("InitializeGoogleMobileAds", &A::InitializeGoogleMobileAds)
        .op("InitializeGoogleMobileAdsConsent", &A::InitializeGoogleMobileAdsConsent)
        .op("RequestOpenApp", &A::RequestOpenApp)
        .op("RequestBanner", &A::RequestBanner)
        .op("RequestBannerNative", &A::RequestBannerNative)
        .op("RequestInterstitial", &A::RequestInterstitial)
        .op("RequestInterstitialGP", &A::RequestInterstitialGP)
        .op("RequestRewardBasedVideo", &A::RequestRewardBasedVideo)
        .op("ShowOpenApp", &A::ShowOpenApp)
        .op("ShowBanner", &A::ShowBanner)
        .op("HideBanner", &A::HideBanner)
        .op("ChangeBannerPosition", &A::ChangeBannerPosition)
        .op("ChangeNativeBannerPosition", &A::ChangeNativeBannerPosition)
        .op("ShowBannerNative", &A::ShowBannerNative)
        .op("ShowCPNative", &A::ShowCPNative)
        .op("ShowBannerCp", &A::ShowBannerCp)
        .op("HideBannerCp", &A::HideBannerCp)
        .op("HideBannerNative", &A::HideBannerNative)
        .op("ShowInterstitial", &A::ShowInterstitial)
        .op("ShowInterstitialGP", &A::ShowInterstitialGP)
        .op("ShowRewaredVideo", &A::ShowRewaredVideo)
        .op("ShowWatchVideoAD", &A::ShowWatchVideoAD);

    r.component<InitializeAds>("InitializeAds");
}

void registerUnits(eng::TypeRegistry& r) {
    {
        auto b = r.component<InterstitialAdController>("InterstitialAdController");
        fullScreenUnitFields(b);
        b.field("isinterisOpen", &InterstitialAdController::isinterisOpen);
    }
    {
        auto b = r.component<RewardedAdController>("RewardedAdController");
        fullScreenUnitFields(b);
        b.field("OnUserEarnedRewardEvent", &RewardedAdController::OnUserEarnedRewardEvent)
            .field("rewardisOpen", &RewardedAdController::rewardisOpen);
    }
    {
        auto b = r.component<RewardedInterstitialAdController>("RewardedInterstitialAdController");
        fullScreenUnitFields(b);
    }
    {
        auto b = r.component<AppOpenAdController>("AppOpenAdController");
        fullScreenUnitFields(b);
        b.field("_expireTime", &AppOpenAdController::_expireTime)
            .op("onregister", &AppOpenAdController::onregister);
    }
    {
        auto b = r.component<ConsentController>("ConsentController");
        b.op("ShowPrivacyOptionsForm",
             static_cast<void (ConsentController::*)()>(&ConsentController::ShowPrivacyOptionsForm))
            .op("ResetConsentInformation", &ConsentController::ResetConsentInformation)
            .op("UpdateErrorPopup", &ConsentController::UpdateErrorPopup);
    }
    {
        using B = BannerViewController;
        auto b = r.component<B>("BannerViewController");
        bannerUnitFields(b);
        b.field("isBannerAdOpen", &B::isBannerAdOpen)
            .field("_bannerSpace", &B::_bannerSpace)
            .op("IsBannerAdOpen", static_cast<void (B::*)(bool)>(&B::IsBannerAdOpen))
            .op("ActiveBannerSpace", &B::ActiveBannerSpace)
            .op("UnActiveBannerSpace", &B::UnActiveBannerSpace);
    }
    {
        using N = NativeBannerViewController;
        auto b = r.component<N>("NativeBannerViewController");
        bannerUnitFields(b);
        b.field("isNativeBannerOpen", &N::isNativeBannerOpen)
            .op("IsNativeBannerOpen", static_cast<void (N::*)(bool)>(&N::IsNativeBannerOpen));
    }
}

void registerPlacements(eng::TypeRegistry& r) {
    r.component<InterstitalAdsLevelWin>("InterstitalAdsLevelWin")
        .field("waittime", &InterstitalAdsLevelWin::waittime)
        .field("btns", &InterstitalAdsLevelWin::btns)
        .field("nativeadsload", &InterstitalAdsLevelWin::nativeadsload)
        .field("disableadsevent", &InterstitalAdsLevelWin::disableadsevent)
        .op("CompletAdsWin", &InterstitalAdsLevelWin::CompletAdsWin)
        .op("ButtonsIntreactableFalseorTrue",
            &InterstitalAdsLevelWin::ButtonsIntreactableFalseorTrue);
    r.component<ShowAdsOnPannels>("ShowAdsOnPannels")
        .field("_waitPlayAds", &ShowAdsOnPannels::_waitPlayAds)
        .field("_buttons", &ShowAdsOnPannels::_buttons)
        .field("IsNative", &ShowAdsOnPannels::IsNative)
        .field("IsCpBanner", &ShowAdsOnPannels::IsCpBanner)
        .op("IsInteractableButton", &ShowAdsOnPannels::IsInteractableButton);
    r.component<NativeAndCpBanner>("NativeAndCpBanner")
        .field("IsNative", &NativeAndCpBanner::IsNative)
        .field("IsCpBanner", &NativeAndCpBanner::IsCpBanner)
        .field("_nativeBannerPostions", &NativeAndCpBanner::_nativeBannerPostions)
        .field("delaytime", &NativeAndCpBanner::delaytime)
        .op("NativeAdsShow", &NativeAndCpBanner::NativeAdsShow)
        .op("HideNativeandCpAd", &NativeAndCpBanner::HideNativeandCpAd);
    r.component<NativeBanner>("NativeBanner").field("bottomright", &NativeBanner::bottomright);
    r.component<OpenAppChecker>("OpenAppChecker")
        .field("isOpenAppLoading", &OpenAppChecker::isOpenAppLoading)
        .field("isbanner", &OpenAppChecker::isbanner)
        .field("isNativebanner", &OpenAppChecker::isNativebanner)
        .field("isCpbanner", &OpenAppChecker::isCpbanner)
        .op("LoadingEnablerMethod", &OpenAppChecker::LoadingEnablerMethod)
        .op("LoadingDisablerMethod", &OpenAppChecker::LoadingDisablerMethod);
    r.component<WatchVideo>("WatchVideo")
        .field("WatchVideoButton", &WatchVideo::WatchVideoButton)
        .field("RewadFunction", &WatchVideo::RewadFunction)
        .op("ShowWatchVideo", &WatchVideo::ShowWatchVideo);
    r.component<Panelads>("Panelads");
    r.component<MENULOADADS>("MENULOADADS");
    r.component<mainmenuads>("mainmenuads");
    r.component<playareaads>("playareaads");
}

void registerCrossPromotion(eng::TypeRegistry& r) {
    r.record<NativeData>("NativeData")
        .field("gamelink", &NativeData::gamelink)
        .field("ads_sprite", &NativeData::ads_sprite);
    r.record<BannerData>("BannerData")
        .field("gamelink", &BannerData::gamelink)
        .field("gamebg", &BannerData::gamebg)
        .field("Image1", &BannerData::Image1)
        .field("Image2", &BannerData::Image2)
        .field("Image3", &BannerData::Image3);
    r.record<AdData>("AdData")
        .field("NativeAD", &AdData::NativeAD)
        .field("ADPackageName", &AdData::ADPackageName);
    r.component<NativeCp>("NativeCp")
        .field("native", &NativeCp::native)
        .field("ads", &NativeCp::ads)
        .field("cpcount", &NativeCp::cpcount)
        .op("GameOpenLink", &NativeCp::GameOpenLink);
    r.component<BannerCp>("BannerCp")
        .field("banner", &BannerCp::banner)
        .field("cptitle", &BannerCp::cptitle)
        .field("Image1", &BannerCp::Image1)
        .field("Image2", &BannerCp::Image2)
        .field("Image3", &BannerCp::Image3)
        .field("cpcount", &BannerCp::cpcount)
        .op("GameOpenLink", &BannerCp::GameOpenLink);
    r.component<BannerRandom>("BannerRandom")
        .field("Ads", &BannerRandom::Ads)
        .field("rand", &BannerRandom::rand)
        .field("randFlag", &BannerRandom::randFlag)
        .op("RateLinks", &BannerRandom::RateLinks);
}

} // namespace

void registerAdsTypes() {
    eng::TypeRegistry& r = eng::TypeRegistry::global();
    registerService(r);
    registerUnits(r);
    registerPlacements(r);
    registerCrossPromotion(r);
}
