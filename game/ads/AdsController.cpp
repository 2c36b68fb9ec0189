/*
 * Drives the ad units through one controller per run. Start-up decides whether the device is
 * excluded, gathers consent, initialises the ad network once and then requests the units one after
 * another with waits between them. Requests and shows pass a shared gate (device, network,
 * connection) and the unit's own switch, while hides skip the gate. The registered instance and
 * the initialisation guard live in the run's GameState rather than in the component, so the guard
 * outlasts a destroyed controller. The last part registers fields and methods with the engine by
 * name.
 */
#include "game/ads/AdsController.h"

#include "engine/io/Device.h"
#include "engine/io/Log.h"
#include "engine/reflect/Reflect.h"
#include "engine/run/Engine.h"
#include "engine/time/Time.h"
#include "game/ads/AppOpenAdController.h"
#include "game/ads/BannerViewController.h"
#include "game/ads/ConsentController.h"
#include "game/ads/InterstitialAdController.h"
#include "game/ads/NativeBannerViewController.h"
#include "game/ads/RewardedAdController.h"
#include "game/ads/TestAdUnits.h"
#include "game/state/GameState.h"
#include "platform/adnet/AdNetwork.h"
#include "platform/adnet/Types.h"
#include "platform/android/Bridge.h"
#include "platform/android/Host.h"

#include <optional>
#include <string>

namespace hauler::ads {

namespace {

// Panels are optional: an unset handle is skipped, so the callers below need no test of their own.
void setPanel(const eng::Handle<eng::GameObject>& panel, bool on) {
    if (panel) {
        panel->setActive(on);
    }
}

} // namespace

// --- single instance ---------------------------------------------------------------------

AdsController* AdsController::Instance() {
    // No engine, no run: there is no service to have.
    if (!eng::Engine::currentOrNull()) {
        return nullptr;
    }
    hauler::AdsState& state = hauler::gameState().ads;
    if (!state._instance) {
        // Covers a controller that exists but has not run its awake yet. Registering it here keeps
        // a second one from being built, and its own awake later finds itself registered and
        // carries on.
        if (AdsController* found = eng::findObjectOfType<AdsController>()) {
            state._instance = found;
        }
    }
    if (!state._instance) {
        // Building the copy runs its awake, which registers it.
        eng::instantiate("AdsController");
    }
    return state._instance.get();
}

// The first controller to register wins. A later one destroys itself and returns before it can
// mark itself as surviving scene loads or touch the test device list.
void AdsController::awake() {
    hauler::AdsState& state = hauler::gameState().ads;
    // The comparison with `this` matters when Instance() found this object first: it is registered
    // already and must not be taken for a duplicate.
    if (state._instance && state._instance.get() != this) {
        eng::destroyImmediate(gameObject());
        return;
    }
    state._instance = this;
    eng::dontDestroyOnLoad(gameObject());
    if (!testDeviceId.empty()) {
        // The configured id goes into the second of exactly two entries. The resize keeps the
        // first entry, adds an empty one where the list was shorter and cuts off entries past the
        // second.
        state.TestDeviceIds.resize(2);
        state.TestDeviceIds[1] = testDeviceId;
    }
}

void AdsController::onDestroy() {
    hauler::AdsState& state = hauler::gameState().ads;
    // A duplicate destroyed by awake also comes through here. Without this test it would clear the
    // registration of the controller that stays.
    if (state._instance.get() == this) {
        state._instance.reset();
    }
}

// Empty on purpose of the flow: the work is done by start(), and calling this by its registered
// name changes nothing.
void AdsController::Initialize() {}

// --- start-up ------------------------------------------------------------------------------

void AdsController::start() {
    // In test mode the system level is not read, so _API_Level keeps the value it already had, and
    // the exclusion test below works with that.
    if (_testAd) {
        SetUpTestIDs();
    } else {
        // A bridge failure ends start-up here: the device stays excluded for the run.
        _API_Level = std::to_string(getSDKInt());
    }
    // Model and level must both be in place before the exclusion test, which compares the two
    // fields.
    _deviceModel = eng::SystemInfo::deviceModel();
    isDeviceExculde = CheckExculdeDeviceModel();
    // Set ahead of the initialisation below, because its callback touches engine objects and
    // starts a sequence.
    if (adnet::AdNetwork* net = adnet::AdNetwork::of(gameObject().engine().runState())) {
        net->setRaiseEventsOnMainThread(true);
    }
    // Consent that already allows requests lets the network start at once, without waiting for the
    // gathering below. The gathering runs in either case, and its callback may ask for
    // initialisation again; the guard there makes the second call return.
    if (consentController->CanRequestAds()) {
        InitializeGoogleMobileAds();
    }
    InitializeGoogleMobileAdsConsent();
}

// Reads the Android system level through the Java bridge. The "$" in the class name marks VERSION
// as a class nested in Build.
int AdsController::getSDKInt() {
    // The class handle is released when `version` goes out of scope, also on a failure.
    android::JavaClass version(android::device(gameObject().engine().runState()),
                               "android.os.Build$VERSION");
    return version.getStatic<int>("SDK_INT");
}

// Both ways to be excluded need level "27". A listed model at "28" passes, and so does an unlisted
// one at "27" reporting a memory size of 600, while 599 is excluded.
bool AdsController::CheckExculdeDeviceModel() {
    for (const std::string& model : ExculdeDevicesList) {
        if (_deviceModel == model && _API_Level == "27") {
            return true;
        }
    }
    return _API_Level == "27" && eng::SystemInfo::systemMemorySize() < 600;
}

// Any kind of reachability counts. This is the device's own view of its connection, not proof that
// an ad server answers.
bool AdsController::IsInternetAvailable() {
    return eng::Application::internetReachability() != eng::NetworkReachability::NotReachable;
}

// The gate shared by requests and shows. It is worked out anew on each call, so losing the
// connection closes it and regaining it opens it again, while isAdmobInitialized turns true only
// in the initialisation callback.
bool AdsController::AdAvailability() {
    return !isDeviceExculde && isAdmobInitialized && IsInternetAvailable();
}

// Overwrites the units' ids in place, so it has to run before the first request; start() calls it
// ahead of initialisation. The native banner takes the plain banner's test id, and both
// interstitials share one.
void AdsController::SetUpTestIDs() {
    if (openAdController) {
        openAdController->_adUnitId = testunits::kAppOpen;
    }
    if (banner) {
        banner->_adUnitId = testunits::kBanner;
    }
    if (nativeBanner) {
        nativeBanner->_adUnitId = testunits::kBanner;
    }
    if (interstitial) {
        interstitial->_adUnitId = testunits::kInterstitial;
    }
    if (interstitialGP) {
        interstitialGP->_adUnitId = testunits::kInterstitial;
    }
    if (rewardedAd) {
        rewardedAd->_adUnitId = testunits::kRewarded;
    }
}

void AdsController::InitializeGoogleMobileAdsConsent() {
    eng::Log::info("Google Mobile Ads gathering consent.");
    eng::Handle<AdsController> self(this);
    eng::Handle<ConsentController> consent = consentController;
    // The network's callbacks arrive in the run's frames: the run outlives this one.
    eng::RunState* run = &gameObject().engine().runState();
    // The answer may come after this controller is gone, so the callback holds handles and tests
    // them before use instead of relying on `this`.
    consentController->GatherConsent([self, consent, run](std::optional<std::string> error) {
        // An error is logged but does not end the callback: the clock is still set going, and
        // requests still start if the consent on hand allows them.
        if (error) {
            eng::Log::error("Failed to gather consent with error: " + *error);
        } else if (adnet::AdNetwork* net = adnet::AdNetwork::of(*run)) {
            eng::Log::info("Google Mobile Ads consent updated: " +
                           std::string(adnet::name(net->consent().status())));
        }
        // The consent form stops the clock while it is up.
        eng::Time::setTimeScale(1, "AdsController.InitializeGoogleMobileAdsConsent");
        if (self && consent && consent->CanRequestAds()) {
            self->InitializeGoogleMobileAds();
        }
    });
}

// The guard has three states: null means not begun or failed, false means under way, true means
// done. Only null lets a call through, so the two calls from start-up give one initialisation.
void AdsController::InitializeGoogleMobileAds() {
    if (hauler::gameState().ads._isInitialized.has_value()) {
        return;
    }
    adnet::AdNetwork* net = adnet::AdNetwork::of(gameObject().engine().runState());
    // Returns before the guard is touched, so that a later call can still try.
    if (!net) {
        return;
    }
    // Set before the request goes out: a second call made while the answer is pending then finds a
    // value and returns.
    hauler::gameState().ads._isInitialized = false;
    eng::Log::info("Google Mobile Ads Initializing.");
    eng::Handle<AdsController> self(this);
    net->initialize([self](std::optional<adnet::InitializationStatus> status) {
        if (!status) {
            eng::Log::error("Google Mobile Ads initialization failed.");
            // Back to null, so that a later call may try again; leaving false here would block
            // initialisation for the rest of the run.
            hauler::gameState().ads._isInitialized.reset();
            return;
        }
        for (const auto& [adapter, adapterStatus] : status->adapters) {
            eng::Log::info("Adapter " + adapter + " is " +
                           std::string(adnet::name(adapterStatus.state)));
        }
        eng::Log::info("Google Mobile Ads initialization complete.");
        hauler::gameState().ads._isInitialized = true;
        // The run's guard is set even if the controller has been destroyed meanwhile; the unit
        // requests need a living one.
        if (AdsController* ads = self.get()) {
            ads->isAdmobInitialized = true;
            ads->startSequence(ads->InitializeFullScreenAds());
        }
    });
}

// Spreads the requests out instead of sending them together. Counted in delays from the start, the
// app-open ad and the banner go at 2, the first interstitial at 3, the rewarded ad at 4, the
// second interstitial at 5 and the native banner at 6. Each request tests the gate at its own
// moment, so one that falls into an offline spell is skipped and not repeated here.
eng::Sequence AdsController::InitializeFullScreenAds() {
    co_await adRequestDealy;
    co_await adRequestDealy;
    RequestOpenApp();
    RequestBanner();
    co_await adRequestDealy;
    RequestInterstitial();
    co_await adRequestDealy;
    RequestRewardBasedVideo();
    co_await adRequestDealy;
    RequestInterstitialGP();
    co_await adRequestDealy;
    RequestBannerNative();
    // Both banner kinds are hidden right after the last request, with no wait between, so the
    // sequence ends by asking for neither to be on screen.
    HideBannerNative();
    HideBanner();
}

// --- requests ------------------------------------------------------------------------------

void AdsController::RequestOpenApp() {
    // Unlike the other units, this one is not told to load directly: it is registered, and the
    // rest is left to its controller.
    if (AdAvailability() && isOpenAppAdUsed && openAdController) {
        openAdController->onregister();
    }
}

void AdsController::RequestBanner() {
    if (AdAvailability() && isBannerAdUsed && banner) {
        banner->LoadAd();
    }
}

void AdsController::RequestBannerNative() {
    if (AdAvailability() && isNativeAdUsed && nativeBanner) {
        nativeBanner->LoadAd();
    }
}

void AdsController::RequestInterstitial() {
    if (AdAvailability() && isInterstitialAdUsed_MM && interstitial) {
        interstitial->LoadAd();
    }
}

void AdsController::RequestInterstitialGP() {
    if (AdAvailability() && isInterstitialAdUsed_GP && interstitialGP) {
        interstitialGP->LoadAd();
    }
}

void AdsController::RequestRewardBasedVideo() {
    if (AdAvailability() && isRewardedAdUsed && rewardedAd) {
        rewardedAd->LoadAd();
    }
}

// --- shows, hides, positions -------------------------------------------------------------

void AdsController::ShowOpenApp() {
    if (AdAvailability() && isOpenAppAdUsed && openAdController) {
        openAdController->ShowAd();
    }
}

void AdsController::ShowBanner() {
    if (AdAvailability() && isBannerAdUsed && banner) {
        banner->ShowAd();
    }
}

void AdsController::HideBanner() {
    // No availability test: a showing banner must go also while offline.
    if (isBannerAdUsed && banner) {
        banner->HideAd();
    }
}

// A position asked for while the gate is closed is dropped, not remembered: the caller has to ask
// again.
void AdsController::ChangeBannerPosition(int adPosition) {
    if (AdAvailability() && isBannerAdUsed && banner) {
        banner->ChangeBannerPosition(adPosition);
    }
}

void AdsController::ChangeNativeBannerPosition(int adPosition) {
    if (AdAvailability() && isNativeAdUsed && nativeBanner) {
        nativeBanner->ChangeBannerPosition(adPosition);
    }
}

// The native ad and the plain banner take turns: showing the first hides the second. With the gate
// closed or the native unit switched off, the _CPNativeAd panel stands in and the plain banner is
// left as it is.
void AdsController::ShowBannerNative() {
    if (AdAvailability() && isNativeAdUsed) {
        if (nativeBanner) {
            nativeBanner->ShowAd();
        }
        HideBanner();
    } else {
        ShowCPNative();
    }
}

void AdsController::ShowCPNative() {
    setPanel(_CPNativeAd, true);
}

// Replaces the plain banner by the panel. HideBannerCp() takes the panel down but does not bring
// the banner back; that needs its own ShowBanner().
void AdsController::ShowBannerCp() {
    HideBanner();
    setPanel(_CPBannerAd, true);
    isCpBannerOpen = true;
}

void AdsController::HideBannerCp() {
    setPanel(_CPBannerAd, false);
    isCpBannerOpen = false;
}

// Takes down the native ad as well as the panel that ShowBannerNative() may have put up in its
// place, so the caller need not know which one it was. Like HideBanner(), it works offline.
void AdsController::HideBannerNative() {
    if (isNativeAdUsed && nativeBanner) {
        nativeBanner->HideAd();
    }
    setPanel(_CPNativeAd, false);
    setPanel(_CPBannerAd, false);
}

void AdsController::ShowInterstitial() {
    if (AdAvailability() && isInterstitialAdUsed_MM && interstitial) {
        interstitial->ShowAd();
    }
}

void AdsController::ShowInterstitialGP() {
    if (AdAvailability() && isInterstitialAdUsed_GP && interstitialGP) {
        interstitialGP->ShowAd();
    }
}

void AdsController::ShowInterstitialWithLoading(int ads, bool isbannerHide) {
    startSequence(ShowDelayAd(ads, isbannerHide));
}

// `ads` picks the unit: 1 the GP interstitial, 0 the MM one. Another value, or a unit switched
// off, shows no ad and merely passes through the short wait at the end.
eng::Sequence AdsController::ShowDelayAd(int ads, bool isbannerHide) {
    // Real-time waits: the panel and the ad come also while the game clock is stopped.
    if (isBannerAdUsed && isbannerHide) {
        HideBanner();
    }
    // Tested after the banner is hidden and before a panel goes up: offline, the banner still
    // goes, but no loading panel appears.
    if (!AdAvailability()) {
        co_return;
    }
    if (ads == 1 && isInterstitialAdUsed_GP) {
        setPanel(_LoadingScreen, true);
        co_await eng::WaitForSecondsRealtime(3);
        // The gate is tested again inside this call, three seconds after the first test. If the
        // connection went meanwhile, no ad is shown, and the panel still comes down below.
        ShowInterstitialGP();
    } else if (ads == 0 && isInterstitialAdUsed_MM) {
        setPanel(_LoadingScreen, true);
        co_await eng::WaitForSecondsRealtime(3);
        ShowInterstitial();
    }
    // The panel stays a moment longer than the show call, about 3.1 seconds in all, so it still
    // covers the screen while the ad is being brought up.
    co_await eng::WaitForSecondsRealtime(0.1f);
    setPanel(_LoadingScreen, false);
}

void AdsController::ShowRewaredVideo() {
    if (AdAvailability() && isRewardedAdUsed && rewardedAd) {
        rewardedAd->ShowAd();
    }
}

// False also for an ad that is loaded while the gate is closed, which matches ShowRewaredVideo():
// it would show nothing then.
bool AdsController::IsRewaredVideo() {
    if (AdAvailability() && rewardedAd && isRewardedAdUsed) {
        return rewardedAd->IsAdLoaded();
    }
    return false;
}

// Assigns rather than adds: a second call replaces the event of the first, so set it for the
// reward at hand before showing the ad.
void AdsController::AddRewardEvent(const eng::Event& rewardevent) {
    if (rewardedAd) {
        rewardedAd->OnUserEarnedRewardEvent = rewardevent;
    }
}

void AdsController::ShowWatchVideoAD() {
    startSequence(WatchVideo());
}

eng::Sequence AdsController::WatchVideo() {
    // The rewarded unit takes the panel down; this sequence never does.
    setPanel(_RewardedLoading, true);
    co_await eng::WaitForSecondsRealtime(3);
    ShowRewaredVideo();
}

// Leaves out the gate, as HideBanner() does: a banner already on screen counts as open after the
// connection is lost.
bool AdsController::IsBannerAdOpen() {
    return isBannerAdUsed && banner && banner->IsBannerAdOpen();
}

bool AdsController::IsNativeBannerOpen() {
    return isNativeAdUsed && nativeBanner && nativeBanner->IsNativeBannerOpen();
}

} // namespace hauler::ads

// The initialisation guard's three states as JSON: null, false, true.
template <> struct eng::Codec<std::optional<bool>> {
    static const char* expected() { return "a boolean or null"; }
    // Null is dealt with before the boolean reader because it is a state of its own: null lets
    // InitializeGoogleMobileAds() run, while false makes it return.
    static void read(std::optional<bool>& out, JsonValue v, LoadContext& ctx) {
        if (v.isNull()) {
            out.reset();
            return;
        }
        bool b = false;
        Codec<bool>::read(b, v, ctx);
        out = b;
    }
    static Json write(const std::optional<bool>& v) { return v ? Json(*v) : Json(nullptr); }
};

namespace hauler::ads {

void AdsController::registerType(eng::TypeRegistry& r) {
    using A = AdsController;
    auto b = r.component<A>("AdsController");
    // These entries are reached through the run's GameState instead of a controller, so they are
    // there even when no controller exists.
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
    // Values worked out at run time, such as _deviceModel and isDeviceExculde, are registered
    // beside the settings; start() overwrites these two. adRequestDealy is not in the list.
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
    // Each name has a getter and a setter overload, so the cast is needed to pick the one that
    // takes a bool.
    b.op("IsOpenAppAdUsed", static_cast<SetFlag>(&A::IsOpenAppAdUsed))
        .op("IsBannerAdUsed", static_cast<SetFlag>(&A::IsBannerAdUsed))
        .op("IsNativeAdUsed", static_cast<SetFlag>(&A::IsNativeAdUsed))
        .op("IsInterstitialAdUsed_MM", static_cast<SetFlag>(&A::IsInterstitialAdUsed_MM))
        .op("IsInterstitialAdUsed_GP", static_cast<SetFlag>(&A::IsInterstitialAdUsed_GP))
        .op("IsRewardedAdUsed", static_cast<SetFlag>(&A::IsRewardedAdUsed))
        .op("IsCpBannerOpen", static_cast<SetFlag>(&A::IsCpBannerOpen));
    // The strings are the names callers use, so they have to keep their spelling,
    // "ShowRewaredVideo" included. ShowInterstitialWithLoading() and AddRewardEvent() are not
    // registered here.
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
}

} // namespace hauler::ads
