/*
 * Exercises the simulated ad network through its public calls, with the tests supplying the time.
 * Initialising, loading and showing queue their callbacks, and pump(t) moves the network to the
 * absolute time t and delivers what is due by then, so many tests check just before and exactly at
 * a due time. Whether an initialisation or a load succeeds is settled when it is requested, not
 * when it is delivered. The remaining tests cover app state subscriptions, the link between a
 * network and an engine run, and what ads, views and subscriptions do once their network is
 * destroyed.
 */
#include "platform/adnet/AdNetwork.h"

#include "engine/core/RunState.h"
#include "tests/platform/adnet/TestSupport.h"

#include <gtest/gtest.h>

namespace adnet {
namespace {

using test::Recorder;

// The whole round trip a game unit makes: initialise, load, show, let the user close it.
// Nothing is reported from inside a call; everything arrives through pump().
TEST(AdNetworkTutorial, InitialiseLoadShowAndClose) {
    AdNetwork net; // defaults: init succeeds, ads fill, 0.5 s init and load times
    net.setRaiseEventsOnMainThread(true);

    std::optional<InitializationStatus> status;
    net.initialize([&](std::optional<InitializationStatus> result) { status = result; });
    // The argument is a point in time, not a step. Initialisation was requested at 0, so it is due
    // at 0.5 and this pump brings nothing.
    net.pump(0.0);
    EXPECT_FALSE(status);
    net.pump(0.5);
    ASSERT_TRUE(status);
    EXPECT_TRUE(net.isInitialized());

    std::shared_ptr<FullScreenAd> ad;
    net.loadAd(AdFormat::Interstitial, "ca-app-pub-3940256099942544/1033173712", AdRequest{},
               [&](std::shared_ptr<FullScreenAd> loaded, std::optional<AdError> error) {
                   EXPECT_FALSE(error);
                   ad = std::move(loaded);
               });
    // The load was requested at 0.5 and takes 0.5 s, so it is due exactly here.
    net.pump(1.0);
    ASSERT_TRUE(ad);
    EXPECT_TRUE(ad->canShow());

    Recorder recorder;
    recorder.attach(*ad);
    ad->show();
    // The state on screen changes inside show() itself; only the events wait for the next pump, as
    // the empty recorder shows.
    ASSERT_TRUE(net.fullScreenAd());
    EXPECT_EQ(net.fullScreenAd()->format, AdFormat::Interstitial);
    EXPECT_EQ(net.fullScreenAd()->title, "Test Ad");
    EXPECT_TRUE(recorder.take().empty());

    net.pump(1.1);
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"opened", "impression", "paid 1000 USD"}));

    // Closing works the same way: the ad is off the screen at once, and its closed event comes
    // with the next pump.
    EXPECT_TRUE(net.closeAd());
    EXPECT_FALSE(net.fullScreenAd());
    net.pump(1.2);
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"closed"}));
    EXPECT_FALSE(ad->canShow()); // shown once, consumed
}

// Success hands over a status with one entry for each adapter in adnet.json; failure calls the
// callback with an empty optional. The same file is present in both cases, so only the switch
// decides the result.
TEST(AdNetworkInit, SucceedsWithTheAdapterMapOrFailsWithNothing) {
    struct Case {
        bool initOk;
        bool expectStatus;
    };
    for (const Case& c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.initOk ? "init ok" : "init fail");
        test::TempDir dir;
        test::writeFile(dir.path() / "adnet.json",
                        R"({"adapters": {"adnet.SimulatedAdapter": "ready",
                                         "adnet.SlowAdapter": "not-ready"}})");
        AdNetwork net(dir.path());
        net.setInitSucceeds(c.initOk);
        int calls = 0;
        std::optional<InitializationStatus> status;
        net.initialize([&](std::optional<InitializationStatus> result) {
            ++calls;
            status = result;
        });
        // With the default init time of 0.5 s, 0.49 is still too early. The later pump at 5.0
        // shows that the answer is not given twice.
        net.pump(0.49);
        EXPECT_EQ(calls, 0);
        net.pump(0.5);
        net.pump(5.0);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(status.has_value(), c.expectStatus);
        EXPECT_EQ(net.isInitialized(), c.expectStatus);
        if (status) {
            ASSERT_EQ(status->adapters.size(), 2u);
            EXPECT_EQ(status->adapters.at("adnet.SimulatedAdapter").state, AdapterState::Ready);
            EXPECT_EQ(status->adapters.at("adnet.SlowAdapter").state, AdapterState::NotReady);
            EXPECT_EQ(name(status->adapters.at("adnet.SlowAdapter").state), "not-ready");
        }
    }
}

TEST(AdNetworkInit, FailureCanBeRetriedAndASecondCallAfterSuccessAnswersAtTheNextPump) {
    AdNetwork net;
    net.setInitSucceeds(false);
    std::vector<bool> results;
    auto record = [&](std::optional<InitializationStatus> s) { results.push_back(s.has_value()); };
    net.initialize(record);
    net.pump(0.5);
    net.setInitSucceeds(true);
    // This attempt starts at the last pump time, 0.5, and is therefore due at 1.0.
    net.initialize(record);
    net.pump(1.0);
    EXPECT_EQ(results, (std::vector<bool>{false, true}));

    net.setInitSucceeds(false); // no effect once initialised
    net.initialize(record);
    // The time does not move on from 1.0, so an answer here shows that an initialised network does
    // not wait another 0.5 s.
    net.pump(1.0);
    EXPECT_EQ(results, (std::vector<bool>{false, true, true}));
}

TEST(AdNetworkInit, OutcomeIsDecidedWhenInitialiseIsCalled) {
    AdNetwork net;
    bool ok = false;
    net.initialize([&](std::optional<InitializationStatus> s) { ok = s.has_value(); });
    // Changed between the request and its delivery, which must not affect the request already
    // queued.
    net.setInitSucceeds(false);
    net.pump(0.5);
    EXPECT_TRUE(ok);
}

TEST(AdNetworkLoad, DeliversOnlyAtThePumpThatReachesTheLoadTimeAndExactlyOnce) {
    AdNetwork net;
    test::initialise(net);
    net.pump(2.0); // the load starts from the latest pump time
    int calls = 0;
    net.loadAd(AdFormat::Rewarded, "unit", {},
               [&](std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error) {
                   ++calls;
                   EXPECT_TRUE(ad);
                   EXPECT_FALSE(error);
               });
    // The load is due at 2.0 + 0.5 = 2.5, so neither a repeated pump at 2.0 nor one at 2.49 may
    // deliver it.
    net.pump(2.0);
    net.pump(2.49);
    EXPECT_EQ(calls, 0);
    net.pump(2.5);
    EXPECT_EQ(calls, 1);
    net.pump(3.0);
    net.pump(10.0);
    EXPECT_EQ(calls, 1);
    // An empty queue shows that the delivered event was removed, not merely passed over.
    EXPECT_EQ(net.pendingEvents(), 0u);
}

TEST(AdNetworkLoad, FailuresAreReportedAsErrorsAfterTheLoadTime) {
    struct Case {
        const char* label;
        bool initialise;
        bool fill;
        std::string unit;
        ErrorCode code;
        std::string message;
    };
    // Each row has a single reason to fail: the uninitialised network would fill, and the empty
    // unit is sent to an initialised network that would fill as well.
    const Case cases[] = {
        {"no fill", true, false, "unit", ErrorCode::NoFill, "No fill."},
        {"not initialised", false, true, "unit", ErrorCode::NotInitialized,
         "The ad network is not initialised."},
        {"empty unit", true, true, "", ErrorCode::InvalidRequest,
         "Invalid request: the ad unit identifier is empty."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        AdNetwork net;
        if (c.initialise) {
            test::initialise(net);
        }
        net.setFill(c.fill);
        net.setLoadTime(1.0);
        std::vector<std::optional<AdError>> errors;
        bool gotAd = false;
        net.loadAd(AdFormat::AppOpen, c.unit, {},
                   [&](std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error) {
                       // Keeps the answer true once an ad has arrived, so a later callback without
                       // one cannot hide it.
                       gotAd = gotAd || ad != nullptr;
                       errors.push_back(error);
                   });
        // Steps are taken from now(): 0.9 stops short of the 1.0 s load time and the further 0.1
        // reaches it. Even a request that is bound to fail waits that long.
        net.pump(net.now() + 0.9);
        EXPECT_TRUE(errors.empty());
        net.pump(net.now() + 0.1);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_FALSE(gotAd);
        ASSERT_TRUE(errors[0]);
        EXPECT_EQ(errors[0]->code, c.code);
        EXPECT_EQ(errors[0]->message, c.message);
        // The text form ends with the numeric value of the code, so renumbering the enum changes
        // the text.
        EXPECT_EQ(errors[0]->toString(),
                  c.message + " (adnet error " + std::to_string(static_cast<int>(c.code)) + ")");
    }
}

TEST(AdNetworkLoad, FillIsDecidedWhenTheLoadStarts) {
    AdNetwork net;
    test::initialise(net);
    std::vector<bool> filled;
    auto record = [&](std::shared_ptr<FullScreenAd> ad, std::optional<AdError>) {
        filled.push_back(ad != nullptr);
    };
    // The two loads differ only in the switch flipped between them. Both fall due in the same pump
    // and are delivered in the order they were started, which gives true and then false.
    net.loadAd(AdFormat::Interstitial, "unit", {}, record);
    net.setFill(false);
    net.loadAd(AdFormat::Interstitial, "unit", {}, record);
    net.pump(net.now() + 0.5);
    EXPECT_EQ(filled, (std::vector<bool>{true, false}));
}

TEST(AdNetworkLoad, LoadedAdCarriesFormatUnitRequestAndDistinctResponses) {
    AdNetwork net;
    test::initialise(net);
    AdRequest request{{"trucks"}, {{"collapsible", "bottom"}}};
    std::vector<std::shared_ptr<FullScreenAd>> ads;
    for (AdFormat format : {AdFormat::Interstitial, AdFormat::RewardedInterstitial}) {
        // The unit name is a temporary that is gone long before the pump, so the ad cannot rely on
        // the caller's string.
        net.loadAd(format, "unit-" + std::string(name(format)), request,
                   [&](std::shared_ptr<FullScreenAd> ad, std::optional<AdError>) {
                       ads.push_back(std::move(ad));
                   });
    }
    // Both loads are due at the same time and arrive in the order requested, so index 0 is the
    // interstitial.
    net.pump(net.now() + 0.5);
    ASSERT_EQ(ads.size(), 2u);
    EXPECT_EQ(ads[0]->format(), AdFormat::Interstitial);
    EXPECT_EQ(ads[1]->format(), AdFormat::RewardedInterstitial);
    EXPECT_EQ(ads[1]->adUnitId(), "unit-rewarded-interstitial");
    EXPECT_EQ(ads[0]->request(), request);
    // Two ads from one request still get different response ids.
    EXPECT_NE(ads[0]->responseInfo().responseId, ads[1]->responseInfo().responseId);
    EXPECT_EQ(ads[0]->responseInfo().adUnitId, "unit-interstitial");
    EXPECT_EQ(ads[0]->responseInfo().toString(),
              "{responseId: " + ads[0]->responseInfo().responseId +
                  ", adUnitId: unit-interstitial, adapter: adnet.SimulatedAdapter}");
}

// A released ad's memory goes to the next load; the unit identifier an ad and its response
// name is the network's lasting copy, still there when the caller's text and the network are
// gone.
TEST(AdNetworkLoad, AdsOutliveTheCallersTextAndTheNetworkAndReleasedOnesAreReused) {
    std::shared_ptr<FullScreenAd> first, second;
    const FullScreenAd* firstAt = nullptr;
    {
        AdNetwork net;
        test::initialise(net);
        auto load = [&](std::shared_ptr<FullScreenAd>& into) {
            std::string unit = "ca-app-pub-3940256099942544/" + std::to_string(1033173712);
            net.loadAd(AdFormat::Interstitial, unit, {},
                       [&](std::shared_ptr<FullScreenAd> ad, std::optional<AdError>) {
                           into = std::move(ad);
                       });
            // Overwrites the caller's text in place while the load is pending. An ad that still
            // pointed at it would report a row of x's.
            unit.assign(unit.size(), 'x');
            net.pump(net.now() + 0.5);
        };
        load(first);
        ASSERT_TRUE(first);
        firstAt = first.get();
        // This is the last reference to the ad, so the reset releases it and lets the next load
        // take its memory.
        first.reset();
        load(second);
        ASSERT_TRUE(second);
        EXPECT_EQ(second.get(), firstAt) << "the released ad's memory is taken again";
        // The reused memory is still held by second, so this ad has to live at another address.
        load(first);
        ASSERT_TRUE(first);
        EXPECT_NE(first.get(), second.get());
    }
    for (const auto& ad : {first, second}) {
        EXPECT_EQ(ad->adUnitId(), "ca-app-pub-3940256099942544/1033173712");
        EXPECT_EQ(ad->responseInfo().adUnitId, "ca-app-pub-3940256099942544/1033173712");
        EXPECT_EQ(ad->responseInfo().adapterClassName, "adnet.SimulatedAdapter");
        EXPECT_FALSE(ad->canShow()) << "its network is gone";
    }
    EXPECT_NE(first->responseInfo().responseId, second->responseInfo().responseId);
}

TEST(AdNetworkLoad, CallbackMayStartAnotherLoadWhichWaitsItsOwnLoadTime) {
    AdNetwork net;
    test::initialise(net);
    int loads = 0;
    // A named std::function, because the callback passes itself on to the next load and captures
    // itself by reference. It has to stay alive until the last pump.
    std::function<void(std::shared_ptr<FullScreenAd>, std::optional<AdError>)> again =
        [&](std::shared_ptr<FullScreenAd>, std::optional<AdError>) {
            // The guard ends the chain after three loads.
            if (++loads < 3) {
                net.loadAd(AdFormat::Interstitial, "unit", {}, again);
            }
        };
    net.loadAd(AdFormat::Interstitial, "unit", {}, again);
    // Each new load starts at the time of the pump that delivered the one before, so the three
    // fall due at 0.5, 1.0 and 1.5.
    net.pump(0.5);
    EXPECT_EQ(loads, 1);
    net.pump(0.99);
    EXPECT_EQ(loads, 1);
    net.pump(1.0);
    EXPECT_EQ(loads, 2);
    net.pump(1.5);
    EXPECT_EQ(loads, 3);
}

TEST(AdNetworkAppState, ReportsEachChangeAtTheNextPumpUntilDetached) {
    AdNetwork net;
    std::vector<std::string> seen;
    // The handler stays attached only as long as this object is kept; discarding the returned
    // value would detach it at once.
    Subscription subscription =
        net.subscribeAppState([&](AppState state) { seen.emplace_back(name(state)); });
    EXPECT_TRUE(subscription.active());

    net.setAppState(AppState::Foreground); // already in the foreground: no change
    net.setAppState(AppState::Background);
    EXPECT_TRUE(seen.empty());
    // The state itself changes immediately, and only the reports wait.
    EXPECT_EQ(net.appState(), AppState::Background);
    net.setAppState(AppState::Foreground);
    // Two changes before one pump are both reported, in order. They are not merged, although the
    // app ends up where it began.
    net.pump(0.0);
    EXPECT_EQ(seen, (std::vector<std::string>{"background", "foreground"}));

    subscription.reset();
    EXPECT_FALSE(subscription.active());
    net.setAppState(AppState::Background);
    net.pump(0.1);
    EXPECT_EQ(seen.size(), 2u);
}

TEST(AdNetworkAppState, HandlerMayDetachAnotherAndTheDetachedOneIsNotCalled) {
    AdNetwork net;
    std::vector<std::string> seen;
    // Declared before the first handler so that it can be captured, but filled in afterwards, so
    // the first handler runs first and can detach the second before its turn.
    Subscription second;
    Subscription first = net.subscribeAppState([&](AppState) {
        seen.push_back("first");
        second.reset();
    });
    second = net.subscribeAppState([&](AppState) { seen.push_back("second"); });
    {
        Subscription scoped = net.subscribeAppState([&](AppState) { seen.push_back("scoped"); });
    } // detached when it goes out of scope
    // The change is queued while second is still attached. Detaching it during delivery must be
    // enough to keep it from being called.
    net.setAppState(AppState::Background);
    net.pump(0.0);
    EXPECT_EQ(seen, (std::vector<std::string>{"first"}));
}

TEST(AdNetworkInstall, InstalledNetworkIsTheRunsUntilEitherGoesAway) {
    // Both runs are declared outside the block, so the network is destroyed first and has to clear
    // itself from a run that lives on.
    eng::RunState first;
    eng::RunState second;
    EXPECT_EQ(AdNetwork::of(first), nullptr);
    {
        AdNetwork net;
        AdNetwork::install(first, &net);
        EXPECT_EQ(AdNetwork::of(first), &net);
        EXPECT_EQ(AdNetwork::of(second), nullptr) << "another run's game does not see it";
    }
    EXPECT_EQ(AdNetwork::of(first), nullptr) << "a destroyed network uninstalls itself";

    // The opposite order: this network outlives the run it is installed in.
    AdNetwork lasting;
    {
        eng::RunState ending;
        AdNetwork::install(ending, &lasting);
        EXPECT_EQ(AdNetwork::of(ending), &lasting);
    }
    // The run that ended let go of the network: installing it again touches only live runs.
    AdNetwork::install(second, &lasting);
    EXPECT_EQ(AdNetwork::of(second), &lasting);
    // Installing in another run moves the network, so second loses it without being told to.
    AdNetwork::install(first, &lasting);
    EXPECT_EQ(AdNetwork::of(first), &lasting);
    EXPECT_EQ(AdNetwork::of(second), nullptr) << "installed in one run at a time";
    // Installing null takes the network out of the run without destroying it.
    AdNetwork::install(first, nullptr);
    EXPECT_EQ(AdNetwork::of(first), nullptr);
}

TEST(AdNetworkLifetime, AdsViewsAndSubscriptionsOutlivingTheNetworkDoNothing) {
    std::shared_ptr<FullScreenAd> ad;
    std::shared_ptr<BannerView> view;
    Subscription subscription;
    {
        // The ad, the view and the subscription are all made here but held outside, so the calls
        // after the block reach objects whose network is gone. Each call must return without
        // effect.
        AdNetwork net;
        test::initialise(net);
        ad = test::loadNow(net, AdFormat::Interstitial);
        view = net.createBannerView("banner", AdSize::MediumRectangle, AdPosition::Top);
        subscription = net.subscribeAppState([](AppState) {});
    }
    ASSERT_TRUE(ad);
    EXPECT_FALSE(ad->canShow());
    ad->show();
    ad->destroy();
    view->loadAd({});
    view->show();
    view->destroy();
    // The subscription turns inactive when the network goes, before reset() is called; resetting
    // it afterwards must do no harm.
    EXPECT_FALSE(subscription.active());
    subscription.reset();
}

TEST(AdNetworkSwitches, RaiseOnMainThreadIsRecordedAndDeliveryStillWaitsForPump) {
    for (bool onMainThread : {false, true}) {
        AdNetwork net;
        net.setRaiseEventsOnMainThread(onMainThread);
        EXPECT_EQ(net.raiseEventsOnMainThread(), onMainThread);
        bool done = false;
        // With no init time the answer is due at once, yet it still has to wait for a pump,
        // whichever way the switch is set.
        net.setInitTime(0);
        net.initialize([&](std::optional<InitializationStatus>) { done = true; });
        EXPECT_FALSE(done);
        net.pump(0.0);
        EXPECT_TRUE(done);
    }
}

} // namespace
} // namespace adnet
