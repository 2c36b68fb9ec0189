// The banner units: the native banner's background in the GUI pass, sizes from the view,
// and the view's life through load, show, hide and move.
#include "AdsTestSupport.h"
#include "engine/io/Device.h"
#include "engine/ui/Gui.h"
#include "game/ads/BannerViewController.h"
#include "game/ads/NativeBannerViewController.h"

using namespace hauler::ads;

namespace {

// One layout to check. `w` and `h` are written straight into the unit's size fields, so no banner
// has to be loaded; zero for both leaves a background made of padding alone.
struct RectCase {
    int position;
    float w, h;     // `width`, `height`
    int sw, sh;     // screen
    eng::Rect want; // x, y, width, height
};

} // namespace

// The background is the banner plus padding, 450 + 30 = 480 by 375 + 15 = 390. Centred, half the
// side padding goes left: 960 - 225 - 15 = 720. At the right edge all of it is taken off: 1920 -
// 450 - 30 = 1440. At the bottom the top edge is 1080 - 375 - 15 = 690.
TEST_F(AdsTest, NativeBackgroundSitsBehindTheBannerAtPositionsZeroToFive) {
    // Paddings are the defaults, 30 wide and 15 high. 1921 halves to 960.
    const RectCase cases[] = {
        {0, 0, 0, 1920, 1080, {960 - 15, 0, 30, 15}},
        {0, 450, 375, 1921, 1080, {960 - 225 - 15, 0, 480, 390}},
        {1, 450, 375, 1921, 1080, {960 - 225 - 15, 1080 - 375 - 15, 480, 390}},
        {2, 450, 375, 1920, 1080, {0, 0, 480, 390}},
        {3, 450, 375, 1920, 1080, {1920 - 450 - 30, 0, 480, 390}},
        {4, 450, 375, 1920, 1080, {0, 1080 - 375 - 15, 480, 390}},
        {5, 450, 375, 1280, 720, {1280 - 450 - 30, 720 - 375 - 15, 480, 390}},
    };
    auto& native = make<NativeBannerViewController>("Native");
    native.isBannerBGShow = true;
    auto background = std::make_shared<eng::Texture>();
    background->path = "textures/ads/native_bg.png";
    native.tex = background;
    for (const auto& c : cases) {
        SCOPED_TRACE("position " + std::to_string(c.position));
        engine().device().screenWidth = c.sw;
        engine().device().screenHeight = c.sh;
        native._BannerPostions = c.position;
        native.width = c.w;
        native.height = c.h;
        frames(1);
        const auto& commands = engine().gui().commands();
        // Exactly one command per frame also shows that the list is rebuilt each time and the
        // previous row's rectangle is gone.
        ASSERT_EQ(commands.size(), 1u);
        EXPECT_EQ(commands[0].kind, eng::GuiCommand::Kind::Texture);
        EXPECT_EQ(commands[0].texture, background);
        EXPECT_EQ(commands[0].rect, c.want);
    }
}

TEST_F(AdsTest, NativeBackgroundIsNotDrawnAtTheCentreOrWhileHidden) {
    auto& native = make<NativeBannerViewController>("Native");
    native.isBannerBGShow = true;
    // 6 and 7 lie above the six positions that have a background and -1 lies below them, so the
    // unit draws nothing for any of these.
    for (int position : {6, 7, -1}) {
        native._BannerPostions = position;
        frames(1);
        EXPECT_TRUE(engine().gui().commands().empty()) << "position " << position;
    }
    // Position 2 does have a background, so the empty list that follows can only come from
    // `BannerBG(false)`.
    native._BannerPostions = 2;
    native.BannerBG(false);
    frames(1);
    EXPECT_TRUE(engine().gui().commands().empty());
    native.BannerBG(true);
    frames(1);
    // No texture was given to the unit in this test, yet the command is still issued.
    EXPECT_EQ(engine().gui().commands().size(), 1u);
}

TEST_F(AdsTest, BannerShowBeforeAnyLoadCreatesAndLoadsTheViewInstead) {
    // The network is initialised by hand because no service does it here. Forty frames, about 0.67
    // s, give it time to finish before the first load.
    net().initialize([](auto) {});
    frames(40);
    eng::GameObject& space = engine().createObject("Space");
    space.setActive(false);
    auto& banner = make<BannerViewController>("Banner", [&](BannerViewController& b) {
        b._bannerSpace = &space;
        b._BannerPostions = 2;
    });
    // With no view yet, this call creates one and starts a load but does not count as showing: the
    // open flag, the background and the reserved space all stay off until `ShowAd` is called
    // again.
    banner.ShowAd();
    ASSERT_TRUE(banner._bannerView);
    EXPECT_FALSE(banner.IsBannerAdOpen());
    EXPECT_FALSE(banner.isBannerBGShow);
    EXPECT_FALSE(space.activeSelf());
    // The position field was set before the view existed, and index 2 becomes the top left corner
    // when the view is created.
    EXPECT_EQ(banner._bannerView->position(), adnet::AdPosition::TopLeft);
    EXPECT_EQ(banner._bannerView->size(), adnet::AdSize::AnchoredAdaptiveFullWidth);
    run(0.6);
    // Loaded: the size is converted for drawing (pixels / dpi x 240).
    auto [wpx, hpx] = net().bannerPixelSize(adnet::AdSize::AnchoredAdaptiveFullWidth);
    // At 160 dpi the factor is 240 / 160 = 1.5, so a banner 320 pixels wide would be stored with a
    // width of 480.
    EXPECT_FLOAT_EQ(banner.width, static_cast<float>(wpx) / 160.0f * 240.0f);
    EXPECT_FLOAT_EQ(banner.height, static_cast<float>(hpx) / 160.0f * 240.0f);
    banner.ShowAd();
    EXPECT_TRUE(banner.IsBannerAdOpen());
    EXPECT_TRUE(space.activeSelf());
    EXPECT_TRUE(banner._bannerView->isShown());
    // An existing view is moved in place; it is neither created nor loaded again.
    banner.ChangeBannerPosition(5);
    EXPECT_EQ(banner._bannerView->position(), adnet::AdPosition::BottomRight);
    banner.HideAd();
    EXPECT_FALSE(banner.IsBannerAdOpen());
    EXPECT_FALSE(space.activeSelf());
    EXPECT_FALSE(banner._bannerView->isVisible());
    // A second load reuses the view.
    auto* view = banner._bannerView.get();
    banner.LoadAd();
    EXPECT_EQ(banner._bannerView.get(), view);
    EXPECT_EQ(countLogged("Creating banner view."), 1);
    banner.DestroyAd();
    EXPECT_FALSE(banner._bannerView);
    // Destroying must also remove the banner from the network's own list, not just empty the
    // unit's pointer.
    EXPECT_TRUE(net().banners().empty());
}

TEST_F(AdsTest, APositionSetBeforeTheFirstLoadIsUsedWhenTheViewIsCreated) {
    auto& native = make<NativeBannerViewController>("Native");
    // There is no view to move yet, so the call can only store the position, and `LoadAd` uses it
    // when it creates the view. Index 3 is the top right corner.
    native.ChangeBannerPosition(3);
    native.LoadAd();
    ASSERT_TRUE(native._bannerView);
    EXPECT_EQ(native._bannerView->position(), adnet::AdPosition::TopRight);
    EXPECT_EQ(native._bannerView->size(), adnet::AdSize::MediumRectangle);
}

// `ShowAd` is never called in this test, so the open flags and the reserved space can change only
// through the events of the landing page.
TEST_F(AdsTest, BannerLandingPageEventsSetTheOpenFlags) {
    net().initialize([](auto) {});
    frames(40);
    eng::GameObject& space = engine().createObject("Space");
    space.setActive(false);
    auto& banner = make<BannerViewController>(
        "Banner", [&](BannerViewController& b) { b._bannerSpace = &space; });
    auto& native = make<NativeBannerViewController>("Native");
    banner.LoadAd();
    native.LoadAd();
    run(0.6);
    ASSERT_TRUE(net().clickBanner(banner._bannerView->id()));
    ASSERT_TRUE(net().clickBanner(native._bannerView->id()));
    // One frame delivers both clicks. Before its pump, neither unit has heard of them.
    frames(1);
    EXPECT_TRUE(banner.IsBannerAdOpen());
    EXPECT_TRUE(banner.isBannerBGShow);
    EXPECT_TRUE(space.activeSelf());
    EXPECT_TRUE(native.IsNativeBannerOpen());
    // Both units log the same text, so a count of two means that each of them received its own
    // click.
    EXPECT_EQ(countLogged("Banner view was clicked."), 2);
    ASSERT_TRUE(net().closeBannerContent(banner._bannerView->id()));
    ASSERT_TRUE(net().closeBannerContent(native._bannerView->id()));
    frames(1);
    // Closing the landing page lowers the open flag and the reserved space as well, just as
    // `HideAd` would.
    EXPECT_FALSE(banner.IsBannerAdOpen());
    EXPECT_FALSE(space.activeSelf());
    EXPECT_FALSE(native.IsNativeBannerOpen());
    EXPECT_EQ(countLogged("Banner view full screen content closed."), 2);
}

TEST_F(AdsTest, AFailedNativeLoadClearsItsOpenFlag) {
    net().initialize([](auto) {});
    frames(40);
    // Filling is turned off only after initialisation, so the network is ready and it is the load
    // alone that fails.
    net().setFill(false);
    auto& native = make<NativeBannerViewController>("Native");
    native.LoadAd();
    // The view already exists while its load is still pending, so showing it raises the open flag
    // at once. The failure arrives within the next 0.6 s and has to lower it again, or the unit
    // would report a banner that never came.
    native.ShowAd();
    EXPECT_TRUE(native.IsNativeBannerOpen());
    run(0.6);
    EXPECT_FALSE(native.IsNativeBannerOpen());
    EXPECT_TRUE(loggedError("Banner view failed to load an ad with error : "));
}
