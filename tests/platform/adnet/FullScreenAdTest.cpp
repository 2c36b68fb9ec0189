/*
 * Plays the user and the ad network around full-screen ads: an ad is loaded and shown, the test
 * clicks, rewards, closes or fails it through the network, and a recorder notes the events the
 * ad's handlers receive. The screen changes at once, while events wait for the next pump, so the
 * tests differ mainly in where they place a frame. Ownership matters too: destroying an ad or
 * dropping its last reference takes it off the screen and silences its queued events.
 */
#include "platform/adnet/FullScreenAd.h"

#include "platform/adnet/AdNetwork.h"
#include "tests/platform/adnet/TestSupport.h"

#include <gtest/gtest.h>

namespace adnet {
namespace {

using Lines = std::vector<std::string>;
using test::Recorder;

// Starts each test with an initialised network and one recorder shared by the ads loaded through
// `load`.
class FullScreenAdTest : public ::testing::Test {
protected:
    void SetUp() override { test::initialise(net); }
    // Attaches the recorder before the ad can be shown, so no event is missed. A failed load comes
    // back as null, which callers may assert on.
    std::shared_ptr<FullScreenAd> load(AdFormat format) {
        auto ad = test::loadNow(net, format);
        if (ad) {
            recorder.attach(*ad);
        }
        return ad;
    }
    // Advances from the network's own time by a sixtieth of a second, enough to deliver the events
    // queued without a delay.
    void frame() { net.pump(net.now() + 1.0 / 60); }

    AdNetwork net;
    Recorder recorder;
};

TEST_F(FullScreenAdTest, EveryFormatShowsWithOpenedImpressionPaidAndClosesOnUserClose) {
    for (AdFormat format : {AdFormat::Interstitial, AdFormat::Rewarded,
                            AdFormat::RewardedInterstitial, AdFormat::AppOpen}) {
        SCOPED_TRACE(std::string(name(format)));
        auto ad = load(format);
        ASSERT_TRUE(ad);
        ad->show();
        ASSERT_TRUE(net.fullScreenAd());
        EXPECT_EQ(net.fullScreenAd()->format, format);
        EXPECT_EQ(net.fullScreenAd()->adUnitId, "unit-1");
        frame();
        EXPECT_EQ(recorder.take(), (Lines{"opened", "impression", "paid 1000 USD"}));
        EXPECT_TRUE(net.clickAd());
        // The ad leaves the screen here, while "clicked" and "closed" reach the handlers in the
        // next frame.
        EXPECT_TRUE(net.closeAd());
        EXPECT_FALSE(net.fullScreenAd());
        frame();
        EXPECT_EQ(recorder.take(), (Lines{"clicked", "closed"}));
        EXPECT_FALSE(net.closeAd()); // nothing left on screen
    }
}

TEST_F(FullScreenAdTest, RewardGoesToTheShowCallbackOnceAndOnlyForRewardedFormats) {
    struct Case {
        AdFormat format;
        bool rewards;
    };
    for (const Case& c :
         {Case{AdFormat::Rewarded, true}, Case{AdFormat::RewardedInterstitial, true},
          Case{AdFormat::Interstitial, false}, Case{AdFormat::AppOpen, false}}) {
        SCOPED_TRACE(std::string(name(c.format)));
        auto ad = load(c.format);
        ASSERT_TRUE(ad);
        ad->show(recorder.reward());
        frame();
        // Discards the opening events, leaving just the reward and the close for the final
        // comparison.
        recorder.take();
        EXPECT_EQ(net.rewardAd(), c.rewards);
        EXPECT_FALSE(net.rewardAd()); // a second reward in the same showing is refused
        EXPECT_EQ(net.fullScreenAd()->rewardGranted, c.rewards);
        net.closeAd();
        frame();
        // The reward was queued before the close and has to arrive first.
        const Lines expected = c.rewards ? Lines{"reward Reward 10", "closed"} : Lines{"closed"};
        EXPECT_EQ(recorder.take(), expected);
    }
}

// Show and close happen without a frame in between. The opening events are still delivered, ahead
// of "closed", and the late reward is refused because no ad is on screen any more.
TEST_F(FullScreenAdTest, ClosingBeforeTheRewardGrantsNothing) {
    auto ad = load(AdFormat::Rewarded);
    ad->show(recorder.reward());
    net.closeAd();
    EXPECT_FALSE(net.rewardAd());
    frame();
    EXPECT_EQ(recorder.take(), (Lines{"opened", "impression", "paid 1000 USD", "closed"}));
}

// With no frame since `show`, the opening events are still queued, and a failure to open replaces
// them: the handlers must not hear of an impression or a payment for an ad that never appeared.
TEST_F(FullScreenAdTest, FailOpenRightAfterShowDropsTheOpenEventsAndReportsTheText) {
    auto ad = load(AdFormat::Interstitial);
    ad->show();
    EXPECT_TRUE(net.failAdOpen("Renderer crashed"));
    EXPECT_FALSE(net.fullScreenAd());
    frame();
    EXPECT_EQ(recorder.take(), (Lines{"failed Renderer crashed"}));
    EXPECT_FALSE(ad->canShow()); // it stays held but cannot be shown again
    EXPECT_FALSE(ad->isDestroyed());
}

// Once a frame has delivered the opening events they cannot be taken back, so the failure is
// simply added after them.
TEST_F(FullScreenAdTest, FailOpenAfterItOpenedFollowsTheDeliveredEvents) {
    auto ad = load(AdFormat::AppOpen);
    ad->show();
    frame();
    EXPECT_TRUE(net.failAdOpen("late"));
    frame();
    EXPECT_EQ(recorder.take(), (Lines{"opened", "impression", "paid 1000 USD", "failed late"}));
}

TEST_F(FullScreenAdTest, UserActionsNeedAnAdOnScreen) {
    EXPECT_FALSE(net.closeAd());
    EXPECT_FALSE(net.clickAd());
    EXPECT_FALSE(net.rewardAd());
    EXPECT_FALSE(net.failAdOpen("x"));
    EXPECT_FALSE(net.fullScreenAd());
}

TEST_F(FullScreenAdTest, ShowingTwiceOrOverAnotherAdFailsToOpen) {
    auto first = load(AdFormat::Interstitial);
    Recorder other;
    // Loaded without the fixture's `load`, which would attach the shared recorder and mix the
    // events of the two ads.
    auto second = test::loadNow(net, AdFormat::Rewarded);
    other.attach(*second);
    first->show();
    EXPECT_FALSE(first->canShow());
    second->show();
    EXPECT_FALSE(second->canShow()); // a failed show consumes the ad too
    // The repeated show fails for its own reason, not because of an ad on screen, and leaves the
    // running showing in place. Its error comes after the opening events, which were queued
    // earlier.
    first->show();
    EXPECT_EQ(net.fullScreenAd()->format, AdFormat::Interstitial);
    frame();
    EXPECT_EQ(other.take(), (Lines{"failed Another full-screen ad is already on screen."}));
    EXPECT_EQ(recorder.take(), (Lines{"opened", "impression", "paid 1000 USD",
                                      "failed The ad has already been shown."}));
}

TEST_F(FullScreenAdTest, DestroyedAdGetsNoEventsEvenThoseAlreadyQueued) {
    auto ad = load(AdFormat::Rewarded);
    ad->show(recorder.reward());
    // Queues a reward behind the opening events, so the destroy has both kinds to suppress.
    net.rewardAd();
    ad->destroy();
    EXPECT_TRUE(ad->isDestroyed());
    recorder.attach(*ad);             // handlers attached after the release never run either
    EXPECT_FALSE(net.fullScreenAd()); // a destroyed ad leaves the screen silently
    EXPECT_FALSE(net.closeAd());
    frame();
    EXPECT_TRUE(recorder.take().empty());
    // Showing a destroyed ad does nothing at all; not even a "failed" event is sent.
    ad->show();
    frame();
    EXPECT_TRUE(recorder.take().empty());
    EXPECT_FALSE(ad->canShow());
}

TEST_F(FullScreenAdTest, DroppingTheLastReferenceIsAsSafeAsDestroy) {
    auto ad = load(AdFormat::Interstitial);
    ad->show();
    // The network does not keep a shown ad alive. Releasing the last reference ends the showing,
    // and the events still queued for it must not reach a freed ad.
    ad.reset();
    EXPECT_FALSE(net.fullScreenAd());
    frame();
    EXPECT_TRUE(recorder.take().empty());
}

TEST_F(FullScreenAdTest, ClosedHandlerMayDestroyItsAdAndLoadAFreshOne) {
    // The game's units release the closed ad and load the next one from the closed handler.
    std::shared_ptr<FullScreenAd> held = load(AdFormat::Interstitial);
    int reloads = 0;
    held->events.fullScreenContentClosed = [&] {
        recorder.lines.push_back("closed");
        held->destroy();
        // Gives up the test's reference while the ad's own handler is still running. The rest of
        // the handler, which starts the next load, must still work after that.
        held.reset();
        net.loadAd(AdFormat::Interstitial, "unit-1", {},
                   [&](std::shared_ptr<FullScreenAd> ad, std::optional<AdError>) {
                       ++reloads;
                       held = std::move(ad);
                   });
    };
    held->show();
    frame();
    net.closeAd();
    frame();
    EXPECT_EQ(recorder.take(), (Lines{"opened", "impression", "paid 1000 USD", "closed"}));
    // The closed handler ran in the last frame, but the load it started takes the default 0.5
    // seconds, so there is no ad yet. The pump below adds exactly that time.
    EXPECT_FALSE(held);
    net.pump(net.now() + 0.5);
    EXPECT_EQ(reloads, 1);
    ASSERT_TRUE(held);
    EXPECT_TRUE(held->canShow());
}

// Two ads may be loaded side by side. Closing the first frees the screen immediately, so the
// second can be shown without a frame in between.
TEST_F(FullScreenAdTest, NextAdCanShowOnceThePreviousOneClosed) {
    auto first = load(AdFormat::Interstitial);
    auto second = load(AdFormat::AppOpen);
    first->show();
    net.closeAd();
    second->show();
    EXPECT_EQ(net.fullScreenAd()->format, AdFormat::AppOpen);
}

} // namespace
} // namespace adnet
