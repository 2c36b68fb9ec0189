/*
 * Tests the banner views of the simulated ad network: their size and place in pixels, when an ad
 * counts as shown, and the events that follow. The fixture gives each test an initialised network,
 * and create() attaches the recorder to the view it makes. afterLoad() pumps forward by one load
 * time to bring load results, and frame() pumps a sixtieth of a second further, which brings
 * events such as impressions and clicks. The state read through banners() changes at once while
 * recorded lines wait for a pump, and take() empties the recorder so that each check sees only new
 * lines.
 */
#include "platform/adnet/BannerView.h"

#include "platform/adnet/AdNetwork.h"
#include "tests/platform/adnet/TestSupport.h"

#include <gtest/gtest.h>

namespace adnet {
namespace {

using Lines = std::vector<std::string>;
using test::Recorder;

// At 320 dpi one dp is two pixels, so the medium rectangle of 300 x 250 dp measures 600 x 500
// pixels in these tests.
class BannerViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        net.setScreen(ScreenMetrics{1920, 1080, 320}); // density 2
        test::initialise(net);
    }
    // The caller must hold the returned pointer: a view that nobody holds disappears from the
    // network.
    std::shared_ptr<BannerView> create(AdSize size, AdPosition position = AdPosition::Top) {
        auto view = net.createBannerView("banner-unit", size, position);
        recorder.attach(*view);
        return view;
    }
    // Pumps once, to the due time. The loaded event arrives in this pump, but the impression needs
    // another one.
    void afterLoad() { net.pump(net.now() + net.settings().loadTimeSeconds); }
    void frame() { net.pump(net.now() + 1.0 / 60); }
    // For tests with exactly one live view. A fatal assertion cannot be used in a function that
    // returns a value, so a wrong count is recorded as a failure and an empty info is returned,
    // which avoids indexing an empty list.
    BannerInfo only() {
        auto all = net.banners();
        if (all.size() != 1) {
            ADD_FAILURE() << "expected one banner view, got " << all.size();
            return {};
        }
        return all[0];
    }

    AdNetwork net;
    Recorder recorder;
};

TEST_F(BannerViewTest, DefaultScreenIsTheEngineDefault) {
    // A network of its own, because SetUp() has already changed the fixture's screen. At 160 dpi
    // pixels equal dp: 15% of 1080 is 162, cut to the limit of 90.
    AdNetwork fresh;
    EXPECT_EQ(fresh.screen().widthPx, 1920);
    EXPECT_EQ(fresh.screen().heightPx, 1080);
    EXPECT_EQ(fresh.screen().dpi, 160);
    EXPECT_EQ(fresh.bannerPixelSize(AdSize::AnchoredAdaptiveFullWidth), std::make_pair(1920, 90));
    EXPECT_EQ(fresh.bannerPixelSize(AdSize::MediumRectangle), std::make_pair(300, 250));
}

TEST_F(BannerViewTest, BothSizesInPixelsFollowTheScreenDensity) {
    struct Case {
        ScreenMetrics screen;
        AdSize size;
        int width;
        int height;
    };
    // Density is dpi / 160, and the banner is 15% of the screen height kept within 50 to 90 dp.
    // For 800 x 480 at 240 dpi the density is 1.5: the height is 320 dp, 15% of it is 48, raised
    // to 50 dp, which makes 75 pixels.
    const Case cases[] = {
        // 540 dp high: 15% is 81 dp.
        {{1920, 1080, 320}, AdSize::AnchoredAdaptiveFullWidth, 1920, 162},
        // 360 dp high: 54 dp.
        {{1280, 720, 320}, AdSize::AnchoredAdaptiveFullWidth, 1280, 108},
        // Small screens clamp to 50 dp, tall ones to 90 dp.
        {{800, 480, 240}, AdSize::AnchoredAdaptiveFullWidth, 800, 75},
        {{2400, 2400, 160}, AdSize::AnchoredAdaptiveFullWidth, 2400, 90},
        {{1920, 1080, 320}, AdSize::MediumRectangle, 600, 500},
        {{1280, 720, 160}, AdSize::MediumRectangle, 300, 250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(name(c.size)) + " at " + std::to_string(c.screen.heightPx));
        net.setScreen(c.screen);
        auto view = net.createBannerView("unit", c.size, AdPosition::Bottom);
        EXPECT_EQ(view->widthInPixels(), static_cast<float>(c.width));
        EXPECT_EQ(view->heightInPixels(), static_cast<float>(c.height));
        // The size can also be asked for without a view, and both ways must agree.
        EXPECT_EQ(net.bannerPixelSize(c.size), std::make_pair(c.width, c.height));
        view->destroy();
    }
}

TEST_F(BannerViewTest, LiveViewsFollowTheScreensSizeAndDensity) {
    auto strip = create(AdSize::AnchoredAdaptiveFullWidth, AdPosition::TopLeft);
    auto box = create(AdSize::MediumRectangle, AdPosition::BottomLeft);
    // A window made smaller and less dense: both views are laid out again at once.
    net.setScreen(ScreenMetrics{800, 600, 115.47});
    EXPECT_EQ(strip->widthInPixels(), 800.0f);
    EXPECT_EQ(strip->heightInPixels(), 65.0f); // 90 dp at a density of 0.72
    EXPECT_EQ(box->widthInPixels(), 217.0f);
    EXPECT_EQ(box->heightInPixels(), 180.0f);
    const auto all = net.banners();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].rect, (Rect{0, 0, 800, 65}));
    // Anchored at the bottom, the top edge is the screen height less the view's own: 600 - 180 =
    // 420.
    EXPECT_EQ(all[1].rect, (Rect{0, 420, 217, 180}));
    box->destroy();
    // Density 3 makes the screen 720 dp high. 15% is 108 dp, cut to 90, which is 270 pixels.
    net.setScreen(ScreenMetrics{3840, 2160, 480});
    EXPECT_EQ(strip->widthInPixels(), 3840.0f);
    EXPECT_EQ(strip->heightInPixels(), 270.0f);
    EXPECT_EQ(box->widthInPixels(), 217.0f) << "a destroyed view stays as it was";
}

TEST_F(BannerViewTest, EachPositionCodePlacesTheViewOnScreen) {
    struct Case {
        int code;
        Rect rect; // medium rectangle, 600 x 500 on 1920 x 1080
    };
    // Centred views get half of the space left over: (1920 - 600) / 2 = 660 across and (1080 -
    // 500) / 2 = 290 down. At the right and bottom edges the whole of it counts: 1320 and 580.
    const Case cases[] = {
        {0, {660, 0, 600, 500}},   {1, {660, 580, 600, 500}}, {2, {0, 0, 600, 500}},
        {3, {1320, 0, 600, 500}},  {4, {0, 580, 600, 500}},   {5, {1320, 580, 600, 500}},
        {6, {660, 290, 600, 500}},
    };
    auto view = create(AdSize::MediumRectangle);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        auto position = adPositionFromCode(c.code);
        ASSERT_TRUE(position);
        // A single view is moved through all the codes, and its new place is visible without a
        // pump.
        view->setPosition(*position);
        EXPECT_EQ(view->position(), *position);
        EXPECT_EQ(only().position, *position);
        EXPECT_EQ(only().rect, c.rect);
    }
    // Codes outside 0 to 6 give an empty result and not a fallback position.
    EXPECT_FALSE(adPositionFromCode(7));
    EXPECT_FALSE(adPositionFromCode(-1));
}

TEST_F(BannerViewTest, NewViewAppearsWhenLoadedAndRecordsOneImpression) {
    auto view = create(AdSize::AnchoredAdaptiveFullWidth, AdPosition::TopLeft);
    EXPECT_TRUE(view->responseInfo().empty());
    EXPECT_EQ(view->responseInfo().toString(), "{none}");
    view->loadAd({});
    EXPECT_FALSE(only().shown);
    EXPECT_EQ(only().title, "");
    afterLoad();
    // Only the loaded event has arrived, although the view is already shown. The impression
    // follows with the next frame.
    EXPECT_EQ(recorder.take(), (Lines{"loaded"}));
    BannerInfo info = only();
    EXPECT_TRUE(info.shown);
    EXPECT_EQ(info.title, "Test Ad");
    EXPECT_EQ(info.size, AdSize::AnchoredAdaptiveFullWidth);
    EXPECT_EQ(info.rect, (Rect{0, 0, 1920, 162}));
    EXPECT_FALSE(view->responseInfo().empty());
    frame();
    EXPECT_EQ(recorder.take(), (Lines{"impression", "paid 1000 USD"}));

    view->hide();
    EXPECT_FALSE(only().shown);
    // Hiding keeps the loaded ad, so showing the view again needs no new load.
    EXPECT_TRUE(only().loaded);
    view->show();
    frame();
    EXPECT_TRUE(only().shown);
    EXPECT_TRUE(recorder.take().empty()); // same ad: no second impression

    view->loadAd({}); // a new ad records its own impression
    afterLoad();
    frame();
    EXPECT_EQ(recorder.take(), (Lines{"loaded", "impression", "paid 1000 USD"}));
}

TEST_F(BannerViewTest, HiddenBeforeItLoadsStaysHiddenWithoutImpressionUntilShown) {
    auto view = create(AdSize::MediumRectangle, AdPosition::BottomRight);
    view->loadAd({});
    // Hiding while the load is under way must still hold when the ad arrives. The load succeeds,
    // but without an appearance no impression is counted.
    view->hide();
    afterLoad();
    frame();
    EXPECT_EQ(recorder.take(), (Lines{"loaded"}));
    EXPECT_FALSE(only().shown);
    EXPECT_FALSE(only().visible);
    view->show();
    // The ad is already there, so the view is shown at once; its impression waits for the frame.
    EXPECT_TRUE(only().shown);
    frame();
    EXPECT_EQ(recorder.take(), (Lines{"impression", "paid 1000 USD"}));
}

TEST_F(BannerViewTest, ShownBeforeAnyAdIsVisibleButNotShown) {
    auto view = create(AdSize::AnchoredAdaptiveFullWidth);
    view->show();
    frame();
    EXPECT_TRUE(recorder.take().empty());
    // Visible records what the game asked for, while shown also needs a loaded ad.
    EXPECT_TRUE(only().visible);
    EXPECT_FALSE(only().shown);
}

TEST_F(BannerViewTest, NoFillReportsLoadFailedAndKeepsAPreviousAd) {
    auto view = create(AdSize::MediumRectangle);
    view->loadAd({});
    afterLoad();
    const std::string firstResponse = view->responseInfo().responseId;
    net.setFill(false);
    view->loadAd({});
    afterLoad();
    frame();
    // No pump ran between the first load and the second request, so the first ad's impression is
    // delivered by the pump that also brings the failure, and is listed before it.
    EXPECT_EQ(recorder.take(),
              (Lines{"loaded", "impression", "paid 1000 USD", "load failed No fill."}));
    EXPECT_TRUE(only().shown);
    // The response still describes the ad on screen, not the failed request.
    EXPECT_EQ(view->responseInfo().responseId, firstResponse);
}

TEST_F(BannerViewTest, DestroyedViewIsGoneAndGetsNoQueuedEvents) {
    auto kept = create(AdSize::AnchoredAdaptiveFullWidth);
    auto view = create(AdSize::MediumRectangle);
    view->loadAd({});
    // The load is already queued at this point, and its result must be dropped.
    view->destroy();
    EXPECT_TRUE(view->isDestroyed());
    recorder.attach(*view); // handlers attached after the release never run either
    // The kept view shows that destroying one view leaves the others listed.
    EXPECT_EQ(only().id, kept->id());
    afterLoad();
    frame();
    EXPECT_TRUE(recorder.take().empty());
    // Calls on a destroyed view are ignored: it neither appears nor returns to the list.
    view->show();
    view->loadAd({});
    afterLoad();
    EXPECT_FALSE(view->isShown());
    EXPECT_EQ(net.banners().size(), 1u);
}

TEST_F(BannerViewTest, DroppedViewDisappearsFromTheQuery) {
    auto view = create(AdSize::MediumRectangle);
    view->loadAd({});
    // Lets go of the only reference while a load is pending. The network does not keep the view
    // alive for it, so the result reaches nobody.
    view.reset();
    afterLoad();
    EXPECT_TRUE(net.banners().empty());
    EXPECT_TRUE(recorder.take().empty());
}

TEST_F(BannerViewTest, TappingAShownBannerOpensAndReturningClosesItsLandingPage) {
    auto view = create(AdSize::AnchoredAdaptiveFullWidth);
    EXPECT_FALSE(net.clickBanner(view->id())); // nothing loaded yet
    view->loadAd({});
    afterLoad();
    frame();
    // Throws away the load and impression lines so that the next check sees only the click.
    recorder.take();
    // There is no landing page to close until the banner has been tapped. A second close after the
    // first is refused in the same way.
    EXPECT_FALSE(net.closeBannerContent(view->id()));
    EXPECT_TRUE(net.clickBanner(view->id()));
    frame();
    EXPECT_EQ(recorder.take(), (Lines{"clicked", "opened"}));
    EXPECT_TRUE(net.closeBannerContent(view->id()));
    EXPECT_FALSE(net.closeBannerContent(view->id()));
    frame();
    EXPECT_EQ(recorder.take(), (Lines{"closed"}));
    view->hide();
    // The ad is still loaded, but a hidden banner cannot be tapped.
    EXPECT_FALSE(net.clickBanner(view->id()));
    EXPECT_FALSE(net.clickBanner(view->id() + 100));
}

TEST_F(BannerViewTest, ViewsAreListedInCreationOrderWithTheirUnitsAndSizes) {
    // Both pointers are held until the end of the test, since a dropped view would be missing from
    // the list.
    auto main =
        net.createBannerView("main-unit", AdSize::AnchoredAdaptiveFullWidth, AdPosition::TopLeft);
    auto native =
        net.createBannerView("native-unit", AdSize::MediumRectangle, AdPosition::BottomLeft);
    auto all = net.banners();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].adUnitId, "main-unit");
    EXPECT_EQ(all[0].size, AdSize::AnchoredAdaptiveFullWidth);
    EXPECT_EQ(all[1].adUnitId, "native-unit");
    EXPECT_EQ(all[1].size, AdSize::MediumRectangle);
    EXPECT_EQ(all[1].position, AdPosition::BottomLeft);
    EXPECT_NE(all[0].id, all[1].id);
    EXPECT_EQ(main->adUnitId(), "main-unit");
    EXPECT_EQ(native->size(), AdSize::MediumRectangle);
}

TEST_F(BannerViewTest, LoadBeforeInitialisationFailsAfterTheLoadTime) {
    // The fixture's network is already initialised, so this case needs a fresh one. The refusal is
    // not immediate: it comes through pump() at 0.5, like any other load result.
    AdNetwork fresh;
    auto view = fresh.createBannerView("unit", AdSize::MediumRectangle, AdPosition::Top);
    recorder.attach(*view);
    view->loadAd({});
    fresh.pump(0.49);
    EXPECT_TRUE(recorder.take().empty());
    fresh.pump(0.5);
    EXPECT_EQ(recorder.take(), (Lines{"load failed The ad network is not initialised."}));
}

} // namespace
} // namespace adnet
