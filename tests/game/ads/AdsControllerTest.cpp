// The ad service: its single instance, start-up and exclusion rule, the staggered loading
// and the placement operations that scenarios cannot reach.
#include "AdsTestSupport.h"
#include "engine/io/Device.h"
#include "engine/time/Time.h"
#include "game/ads/AppOpenAdController.h"
#include "game/ads/BannerViewController.h"
#include "game/ads/ConsentController.h"
#include "game/ads/InterstitialAdController.h"
#include "game/ads/NativeBannerViewController.h"
#include "game/ads/RewardedAdController.h"
#include "game/state/GameState.h"

#include <regex>

using namespace hauler::ads;

namespace {

// A bare service (no units) with its consent unit, as a scene would author it.
AdsController& bareService(AdsTest& t, eng::Engine& e, const std::string& name,
                           const std::function<void(AdsController&)>& setup = {}) {
    (void)t;
    // The object stays inactive while its components are added and linked, so the service is first
    // activated with its consent unit and the caller's setup in place. Activating earlier would
    // let it run half-built.
    eng::GameObject& go = e.createObject(name);
    go.setActive(false);
    eng::GameObject& consentObject = e.createObject("Consent", &go);
    auto& consent = consentObject.addComponent<ConsentController>();
    auto& ads = go.addComponent<AdsController>();
    ads.consentController = &consent;
    if (setup) {
        setup(ads);
    }
    go.setActive(true);
    // A service that finds another one registered has already destroyed itself by this point, so a
    // caller that may be second should hold the result through a handle, not use the reference.
    return ads;
}

} // namespace

// The first assertion shows that starting the engine creates no service by itself. Only the
// accessor builds one, and later calls return that same object through the handle kept in the game
// state.
TEST_F(AdsTest, InstanceBuildsTheStoredObjectOnceAndKeepsItAcrossScenes) {
    ASSERT_EQ(eng::findObjectOfType<AdsController>(), nullptr);
    AdsController* first = AdsController::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->gameObject().isPersistent());
    EXPECT_EQ(hauler::gameState().ads._instance.get(), first);
    EXPECT_EQ(AdsController::Instance(), first);
    // The copy's units and panels came with it.
    EXPECT_TRUE(first->banner);
    EXPECT_TRUE(first->_LoadingScreen);
    EXPECT_FALSE(first->_LoadingScreen->activeSelf());
}

// No frame runs in this test, so B must be gone by the time its activation returns, and the
// registered handle must still point at A.
TEST_F(AdsTest, ALaterServiceDestroysItselfAtOnce) {
    AdsController& a = bareService(*this, engine(), "A");
    eng::Handle<AdsController> second = &bareService(*this, engine(), "B");
    EXPECT_FALSE(second);
    EXPECT_EQ(engine().findByPath("B"), nullptr);
    EXPECT_EQ(AdsController::Instance(), &a);
}

TEST_F(AdsTest, AServiceFoundInTheSceneIsRegisteredByTheAccessor) {
    // Registration happens on creation; once the handle is lost, the accessor finds the
    // live one instead of building a copy.
    AdsController& a = bareService(*this, engine(), "A");
    hauler::gameState().ads._instance.reset();
    EXPECT_EQ(AdsController::Instance(), &a);
    // The scene's object is called A, so an object at this path could only be a copy built by the
    // accessor.
    EXPECT_EQ(engine().findByPath("AdsController"), nullptr);
}

// The exclusion flag starts as true, which keeps ads off until start has examined the device. The
// first frame clears the flag, and availability then still waits for the network's initialisation.
TEST_F(AdsTest, NothingIsAvailableBeforeStartAndInitialisation) {
    AdsController& ads = bareService(*this, engine(), "A");
    EXPECT_TRUE(ads.isDeviceExculde);
    EXPECT_FALSE(ads.AdAvailability());
    frames(1); // start: exclusion computed, not initialised yet
    EXPECT_FALSE(ads.isDeviceExculde);
    EXPECT_FALSE(ads.AdAvailability());
}

// One device and the verdict expected for it. The API level is text because the service keeps it
// that way, and an empty string stands for a level that was not read.
struct ExclusionCase {
    const char* model;
    const char* apiLevel;
    int memoryMb;
    bool excluded;
};

// A device is excluded when its level is 27 and either its model is listed or it has less than 600
// MB. No frame runs here, so start cannot overwrite the model and level set by hand for each row.
TEST_F(AdsTest, ExclusionOnlyEverHitsApiLevel27) {
    const ExclusionCase cases[] = {
        {"Nokia 2", "27", 2048, true},   // listed model on 27
        {"Nokia 2", "28", 2048, false},  // listed model on 28
        {"nokia 2", "27", 2048, false},  // comparison is case-sensitive
        {"Galaxy J2", "27", 4096, true}, // any entry of the list
        {"Pixel 3", "27", 599, true},    // little memory on 27
        {"Pixel 3", "27", 600, false},   // 600 MB is enough
        {"Pixel 3", "26", 100, false},   // memory counts only on 27
        {"Nokia 2", "", 100, false},     // level not read (test mode)
    };
    AdsController& ads = bareService(*this, engine(), "A", [](AdsController& a) {
        a.ExculdeDevicesList = {"Nokia 2", "Galaxy J2"};
    });
    for (const auto& c : cases) {
        engine().device().systemMemoryMb = c.memoryMb;
        ads._deviceModel = c.model;
        ads._API_Level = c.apiLevel;
        EXPECT_EQ(ads.CheckExculdeDeviceModel(), c.excluded)
            << c.model << " on " << c.apiLevel << " with " << c.memoryMb << " MB";
    }
    // With the list empty and 4096 MB, neither reason for exclusion holds, even on level 27 with a
    // model that was excluded in the first row.
    ads.ExculdeDevicesList.clear();
    ads._deviceModel = "Nokia 2";
    ads._API_Level = "27";
    engine().device().systemMemoryMb = 4096;
    EXPECT_FALSE(ads.CheckExculdeDeviceModel());
}

TEST_F(AdsTest, StartReadsTheApiLevelThroughTheBridgeAndTheModelFromTheEngine) {
    // Two different devices are prepared: the emulated Android one answers the level, the engine's
    // own one gives the model. Both must be set before the first frame, because start reads them
    // once there. The number 27 comes back as the text "27".
    device().setApiLevel(27);
    engine().device().deviceModel = "Nokia 2";
    AdsController& ads = bareService(*this, engine(), "A",
                                     [](AdsController& a) { a.ExculdeDevicesList = {"Nokia 2"}; });
    frames(1);
    EXPECT_EQ(ads._API_Level, "27");
    EXPECT_EQ(ads._deviceModel, "Nokia 2");
    EXPECT_TRUE(ads.isDeviceExculde);
    EXPECT_TRUE(net().raiseEventsOnMainThread());
    EXPECT_EQ(device().openClassHandles(), 0);
}

// The failed read ends start before the exclusion is worked out, so the flag keeps its initial
// true and consent is never gathered. The handle count must be zero on this path as well as on the
// successful one.
TEST_F(AdsTest, ABridgeFailureStopsStartUpAndLeavesTheDeviceExcluded) {
    device().setAvailable(false);
    AdsController& ads = bareService(*this, engine(), "A");
    frames(1);
    EXPECT_TRUE(ads._API_Level.empty());
    EXPECT_TRUE(ads.isDeviceExculde);
    EXPECT_TRUE(loggedError("android.os.Build$VERSION"));
    EXPECT_EQ(countLogged("Google Mobile Ads gathering consent."), 0);
    EXPECT_EQ(device().openClassHandles(), 0);
}

TEST_F(AdsTest, TestModeWritesThePublishedIdentifiersAndLeavesTheLevelUnread) {
    // Level 27 with 100 MB would exclude the device by the memory rule. It stays included only
    // because test mode leaves the level empty, so this setup proves that the level was skipped.
    device().setApiLevel(27);
    engine().device().systemMemoryMb = 100;
    AdsController* ads = AdsController::Instance();
    // The flag has to be set before the first frame, since start decides there whether to write
    // the test identifiers.
    ads->_testAd = true;
    frames(1);
    EXPECT_TRUE(ads->_API_Level.empty());
    EXPECT_FALSE(ads->isDeviceExculde);
    EXPECT_EQ(ads->banner->_adUnitId, "ca-app-pub-3940256099942544/6300978111");
    EXPECT_EQ(ads->rewardedAd->_adUnitId, "ca-app-pub-3940256099942544/5224354917");
    EXPECT_EQ(ads->openAdController->_adUnitId, "ca-app-pub-3940256099942544/9257395921");
}

TEST_F(AdsTest, ConsentIsAskedWithTheTestDevicesAndNoDebugGeography) {
    AdsController::Instance();
    frames(1);
    const auto& p = net().consent().lastRequestParameters();
    ASSERT_TRUE(p.has_value());
    EXPECT_FALSE(p->tagForUnderAgeOfConsent);
    EXPECT_EQ(p->debugSettings.geography, adnet::DebugGeography::Disabled);
    EXPECT_EQ(p->debugSettings.testDeviceHashedIds, hauler::gameState().ads.TestDeviceIds);
    ASSERT_EQ(hauler::gameState().ads.TestDeviceIds.size(), 2u);
    EXPECT_EQ(hauler::gameState().ads.TestDeviceIds[0], "SIMULATOR");
    EXPECT_TRUE(
        std::regex_match(hauler::gameState().ads.TestDeviceIds[1], std::regex("[0-9A-F]{32}")));
}

// The guard is an optional with distinct states: empty while no request is under way, and false
// from the request until its answer. A failure has to bring it back to empty, not to false.
TEST_F(AdsTest, AFailedInitialisationClearsTheGuardAndKeepsAdsOff) {
    net().setInitSucceeds(false);
    AdsController* ads = AdsController::Instance();
    run(1.5);
    EXPECT_TRUE(loggedError("Google Mobile Ads initialization failed."));
    EXPECT_FALSE(hauler::gameState().ads._isInitialized.has_value());
    EXPECT_FALSE(ads->isAdmobInitialized);
    EXPECT_FALSE(ads->AdAvailability());
    // The cleared guard lets a later request start again.
    net().setInitSucceeds(true);
    ads->InitializeGoogleMobileAds();
    // Read before any frame runs, so the request is still pending. Comparing with an optional
    // holding false tells that state apart from an empty guard, which would also count as not
    // initialised.
    EXPECT_EQ(hauler::gameState().ads._isInitialized, std::optional<bool>(false));
    run(1);
    EXPECT_TRUE(ads->AdAvailability());
}

TEST_F(AdsTest, TheStaggeredLoadingStandsStillWhileTheClockIsStopped) {
    AdsController* ads = AdsController::Instance();
    // Stepping one frame at a time, for at most 2 seconds, stops the clock as soon as
    // initialisation shows. A longer run would use up part of the delay measured below.
    for (int i = 0; i < 120 && !ads->isAdmobInitialized; ++i) {
        frames(1);
    }
    ASSERT_TRUE(ads->isAdmobInitialized);
    eng::Time::setTimeScale(0);
    run(5);
    EXPECT_EQ(countLogged("Creating banner view."), 0);
    eng::Time::setTimeScale(1);
    // Only scaled time counts towards the first step. The 5 stopped seconds add nothing, then 21
    // frames reach 0.35 s with no banner and 6 more reach 0.45 s with one, so the delay lies
    // between the two.
    run(0.35);
    EXPECT_EQ(countLogged("Creating banner view."), 0);
    run(0.1);
    EXPECT_EQ(countLogged("Creating banner view."), 1);
}

TEST_F(AdsTest, RequestsSkipFormatsThatAreOffOrOffline) {
    AdsController* ads = AdsController::Instance();
    ads->IsInterstitialAdUsed_MM(false);
    ads->IsRewardedAdUsed(false);
    run(1.0);
    engine().device().overrideReachability(eng::NetworkReachability::NotReachable);
    // Together with the second before it this makes 3.5 s, the time in which loadedService() gets
    // every format loaded. A format without an ad was therefore skipped and not merely still
    // waiting for its turn.
    run(2.5);
    // Offline from before the interstitial steps: nothing of theirs was requested, and the
    // menu interstitial and rewarded video were off anyway.
    EXPECT_FALSE(ads->interstitial->_interstitialAd);
    EXPECT_FALSE(ads->rewardedAd->_rewardedAd);
    EXPECT_FALSE(ads->interstitialGP->_interstitialAd);
    EXPECT_EQ(countLogged("Loading rewarded ad."), 0);
}

TEST_F(AdsTest, OfflineShowsAndQueriesDoNothingButHidesStillHide) {
    AdsController& ads = loadedService();
    ads.ShowBanner();
    EXPECT_TRUE(ads.IsBannerAdOpen());
    EXPECT_TRUE(ads.IsRewaredVideo());
    engine().device().overrideReachability(eng::NetworkReachability::NotReachable);
    EXPECT_FALSE(ads.IsRewaredVideo());
    // The request is dropped while offline, so the position keeps its old value of 0 instead of
    // being stored for later.
    ads.ChangeBannerPosition(5);
    EXPECT_EQ(ads.banner->_BannerPostions, 0);
    ads.HideBanner();
    EXPECT_FALSE(ads.IsBannerAdOpen());
    ads.ShowBanner();
    EXPECT_FALSE(ads.IsBannerAdOpen());
    // Native request offline: the cross-promotion object instead; the banner untouched.
    ads.ShowBannerNative();
    EXPECT_TRUE(ads._CPNativeAd->activeSelf());
    EXPECT_FALSE(ads.IsNativeBannerOpen());
    // The rewarded ad loaded earlier is still held, so the query turns true again as soon as the
    // connection is back, without a frame or a new load.
    engine().device().overrideReachability(eng::NetworkReachability::CarrierData);
    EXPECT_TRUE(ads.IsRewaredVideo());
}

TEST_F(AdsTest, TheNativeBannerReplacesTheStandardOne) {
    AdsController& ads = loadedService();
    ads.ShowBanner();
    ads.ShowBannerNative();
    EXPECT_TRUE(ads.IsNativeBannerOpen());
    EXPECT_FALSE(ads.IsBannerAdOpen());
    EXPECT_FALSE(ads._CPNativeAd->activeSelf());
    // Switching the format off also closes a native banner that is already open; it does more than
    // block later requests.
    ads.IsNativeAdUsed(false);
    EXPECT_FALSE(ads.IsNativeBannerOpen());
}

TEST_F(AdsTest, TheRewardGoesToTheLatestEventOnly) {
    AdsController& ads = loadedService();
    int a = 0;
    int b = 0;
    eng::Event eventA;
    eventA.addListener([&] { ++a; });
    eng::Event eventB;
    eventB.addListener([&] { ++b; });
    // Adding an event replaces the one before it, so the second call leaves only B to be invoked
    // and A's counter stays at 0.
    ads.AddRewardEvent(eventA);
    ads.AddRewardEvent(eventB);
    ads.ShowRewaredVideo();
    frames(1);
    ASSERT_TRUE(net().rewardAd());
    // The network is pumped at the start of a frame, so one frame has to pass between the
    // simulated reward and reading the counters.
    frames(1);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    // The event stays for the next reward.
    ASSERT_TRUE(net().closeAd());
    run(1);
    ads.ShowRewaredVideo();
    frames(1);
    ASSERT_TRUE(net().rewardAd());
    frames(1);
    EXPECT_EQ(b, 2);
}

struct DelayCase {
    const char* what;
    int ads;
    bool hideBanner;
    bool online;
    bool gameplayInUse;
    bool bannerHiddenAtOnce;
    bool panelOnAfterHalfSecond;
    bool panelOnAfterOneSecond;
};

// Each row takes a different way to end without an ad: selector 1 with the gameplay format off,
// selector 2 matching no interstitial, and no connection. The first two take the panel down early;
// the last one returns without touching it.
TEST_F(AdsTest, DelayedInterstitialWithoutAnAd) {
    // The panel is up before each call, so what the sequence does to it can be seen.
    const DelayCase cases[] = {
        {"gameplay off, banner hidden", 1, true, true, false, true, false, false},
        {"no interstitial selected", 2, false, true, true, false, false, false},
        {"unavailable: ends at once", 0, false, false, true, false, true, true},
    };
    AdsController& ads = loadedService();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine().device().overrideReachability(c.online ? eng::NetworkReachability::CarrierData
                                                        : eng::NetworkReachability::NotReachable);
        ads.IsInterstitialAdUsed_GP(c.gameplayInUse);
        // The panel's watcher hides open banners, so the banner comes up after the panel.
        ads._LoadingScreen->setActive(true);
        // Called on the unit itself because the service's ShowBanner does nothing offline, and the
        // last row needs an open banner while offline.
        ads.banner->ShowAd();
        ads.ShowInterstitialWithLoading(c.ads, c.hideBanner);
        EXPECT_EQ(!ads.banner->IsBannerAdOpen(), c.bannerHiddenAtOnce);
        // The three waits are 3, 6 and 60 frames, so the panel is read 0.05, 0.15 and 1.15 s after
        // the call.
        run(0.05);
        EXPECT_TRUE(ads._LoadingScreen->activeSelf());
        run(0.1);
        EXPECT_EQ(ads._LoadingScreen->activeSelf(), c.panelOnAfterHalfSecond);
        run(1);
        EXPECT_EQ(ads._LoadingScreen->activeSelf(), c.panelOnAfterOneSecond);
        EXPECT_FALSE(net().fullScreenAd().has_value());
        ads._LoadingScreen->setActive(false);
    }
}

TEST_F(AdsTest, DelayedInterstitialRunsInRealTimeWhileTheClockIsStopped) {
    AdsController& ads = loadedService();
    eng::Time::setTimeScale(0);
    ads.ShowInterstitialWithLoading(0, false);
    EXPECT_TRUE(ads._LoadingScreen->activeSelf());
    // The wait is 3 seconds of real time: after 177 frames (2.95 s) nothing is shown, and 6 frames
    // later (3.05 s) the ad is up. Counted in scaled time it would never end with the clock at 0.
    run(2.95);
    EXPECT_TRUE(ads._LoadingScreen->activeSelf());
    EXPECT_FALSE(net().fullScreenAd().has_value());
    run(0.1);
    ASSERT_TRUE(net().fullScreenAd().has_value());
    EXPECT_EQ(net().fullScreenAd()->format, adnet::AdFormat::Interstitial);
    // Both interstitial units share one format, so the identifier is what ties the shown ad to
    // selector 0.
    EXPECT_EQ(net().fullScreenAd()->adUnitId, ads.interstitial->_adUnitId);
    run(0.2);
    EXPECT_FALSE(ads._LoadingScreen->activeSelf());
}

TEST_F(AdsTest, WatchVideoShowsTheRewardedVideoAfterThreeSecondsAndLeavesThePanelUp) {
    AdsController& ads = loadedService();
    ads.ShowWatchVideoAD();
    EXPECT_TRUE(ads._RewardedLoading->activeSelf());
    run(3.05);
    ASSERT_TRUE(net().fullScreenAd().has_value());
    EXPECT_EQ(net().fullScreenAd()->format, adnet::AdFormat::Rewarded);
    EXPECT_TRUE(ads._RewardedLoading->activeSelf());
    // Guards failing: the panel stays up with nothing to take it down.
    ASSERT_TRUE(net().closeAd());
    frames(1);
    // With the format off, the second sequence passes its 3 second wait without showing an ad. The
    // run of 3.5 s goes beyond that point, so the panel is checked after the sequence has had its
    // chance to act.
    ads.IsRewardedAdUsed(false);
    ads.ShowWatchVideoAD();
    run(3.5);
    EXPECT_TRUE(ads._RewardedLoading->activeSelf());
}

TEST_F(AdsTest, TheStoredServiceOfTheGameIsInTestModeWithEveryPart) {
    // This replaces the fixture engine from SetUp with one reading the game's own content, so the
    // accessor has to be called after it to build the service from that content.
    startEngine(HAULER_CONTENT_DIR);
    AdsController* ads = AdsController::Instance();
    ASSERT_NE(ads, nullptr);
    EXPECT_TRUE(ads->_testAd);
    EXPECT_TRUE(ads->ExculdeDevicesList.empty());
    EXPECT_TRUE(ads->consentController && ads->openAdController && ads->banner &&
                ads->nativeBanner && ads->interstitial && ads->interstitialGP && ads->rewardedAd);
    // The menu and gameplay interstitials must be separate units, or switching one off or loading
    // it would affect the other.
    EXPECT_NE(ads->interstitial.get(), ads->interstitialGP.get());
    for (const auto* panel : {&ads->_LoadingScreen, &ads->_RewardedLoading, &ads->_AppOpenLoading,
                              &ads->_CPBannerAd, &ads->_CPNativeAd}) {
        ASSERT_TRUE(*panel);
        EXPECT_FALSE((*panel)->activeSelf());
    }
    EXPECT_TRUE(
        std::regex_match(hauler::gameState().ads.TestDeviceIds.at(1), std::regex("[0-9A-F]{32}")));
    // Start writes the test identifiers during this frame because the stored service has test mode
    // on. The native banner receives the same identifier as the standard banner.
    frames(1);
    EXPECT_EQ(ads->interstitialGP->_adUnitId, "ca-app-pub-3940256099942544/1033173712");
    EXPECT_EQ(ads->nativeBanner->_adUnitId, "ca-app-pub-3940256099942544/6300978111");
}
