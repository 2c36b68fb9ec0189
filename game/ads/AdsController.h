// The ad service: the one component through which the game reaches the
// advertising network. One instance lives for the whole run (see Instance()).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/time/Sequence.h"

#include <optional>
#include <string>
#include <vector>

namespace eng {
class TypeRegistry;
}

namespace hauler::ads {

class ConsentController;
class AppOpenAdController;
class BannerViewController;
class NativeBannerViewController;
class InterstitialAdController;
class RewardedAdController;

class AdsController : public eng::Component {
public:
    // Registers the type, its fields and operations under its authored name.
    static void registerType(eng::TypeRegistry& r);

    // Its class-wide state (_instance, isAnyAdShowing, isSpecialCaseAppOpendoesnotplay,
    // _isInitialized, TestDeviceIds) is the run's hauler::AdsState.

    // --- authored configuration, in declaration order ---
    bool _testAd = false;
    bool isUmpUsed = true;
    eng::Handle<ConsentController> consentController;
    bool isOpenAppAdUsed = true;
    eng::Handle<AppOpenAdController> openAdController;
    bool isBannerAdUsed = true;
    eng::Handle<BannerViewController> banner;
    bool isNativeAdUsed = true;
    eng::Handle<NativeBannerViewController> nativeBanner;
    bool isInterstitialAdUsed_MM = true;
    eng::Handle<InterstitialAdController> interstitial;
    bool isInterstitialAdUsed_GP = true;
    eng::Handle<InterstitialAdController> interstitialGP;
    bool isRewardedAdUsed = true;
    eng::Handle<RewardedAdController> rewardedAd;
    eng::Handle<eng::GameObject> _CPBannerAd;
    eng::Handle<eng::GameObject> _CPNativeAd;
    eng::Handle<eng::GameObject> _LoadingScreen;
    eng::Handle<eng::GameObject> _RewardedLoading;
    eng::Handle<eng::GameObject> _AppOpenLoading;
    bool isCpBannerOpen = false;
    std::string _API_Level;
    std::vector<std::string> ExculdeDevicesList;
    std::string _deviceModel;
    bool isDeviceExculde = true;
    bool isAdmobInitialized = false;
    // The one wait that every step of the staggered loading yields (game seconds).
    eng::WaitForSeconds adRequestDealy{0.2f};
    // Authored second entry of TestDeviceIds (the registered instance writes it when it is
    // created); empty keeps the built-in identifier.
    std::string testDeviceId;

    // The read/write properties other components use for the in-use flags.
    bool IsOpenAppAdUsed() const { return isOpenAppAdUsed; }
    void IsOpenAppAdUsed(bool v) { isOpenAppAdUsed = v; }
    bool IsBannerAdUsed() const { return isBannerAdUsed; }
    void IsBannerAdUsed(bool v) { isBannerAdUsed = v; }
    bool IsNativeAdUsed() const { return isNativeAdUsed; }
    void IsNativeAdUsed(bool v) { isNativeAdUsed = v; }
    bool IsInterstitialAdUsed_MM() const { return isInterstitialAdUsed_MM; }
    void IsInterstitialAdUsed_MM(bool v) { isInterstitialAdUsed_MM = v; }
    bool IsInterstitialAdUsed_GP() const { return isInterstitialAdUsed_GP; }
    void IsInterstitialAdUsed_GP(bool v) { isInterstitialAdUsed_GP = v; }
    bool IsRewardedAdUsed() const { return isRewardedAdUsed; }
    void IsRewardedAdUsed(bool v) { isRewardedAdUsed = v; }
    bool IsCpBannerOpen() const { return isCpBannerOpen; }
    void IsCpBannerOpen(bool v) { isCpBannerOpen = v; }

    // The single instance: the registered one, else one found in the loaded
    // scenes, else a copy of the stored object "AdsController". nullptr when
    // none can be had.
    static AdsController* Instance();

    void Initialize();
    int getSDKInt();
    bool CheckExculdeDeviceModel();
    bool IsInternetAvailable();
    bool AdAvailability();
    void SetUpTestIDs();
    void InitializeGoogleMobileAds();
    void InitializeGoogleMobileAdsConsent();
    eng::Sequence InitializeFullScreenAds();

    // --- placement operations ---
    void RequestOpenApp();
    void RequestBanner();
    void RequestBannerNative();
    void RequestInterstitial();
    void RequestInterstitialGP();
    void RequestRewardBasedVideo();
    void ShowOpenApp();
    void ShowBanner();
    void HideBanner();
    void ChangeBannerPosition(int adPosition);
    void ChangeNativeBannerPosition(int adPosition);
    void ShowBannerNative();
    void ShowCPNative();
    void ShowBannerCp();
    void HideBannerCp();
    void HideBannerNative();
    void ShowInterstitial();
    void ShowInterstitialGP();
    void ShowInterstitialWithLoading(int ads, bool isbannerHide);
    eng::Sequence ShowDelayAd(int ads, bool isbannerHide);
    void ShowRewaredVideo();
    bool IsRewaredVideo();
    void AddRewardEvent(const eng::Event& rewardevent);
    void ShowWatchVideoAD();
    eng::Sequence WatchVideo();
    bool IsBannerAdOpen();
    bool IsNativeBannerOpen();

    void awake() override;
    void start() override;
    void onDestroy() override;
};

} // namespace hauler::ads
