// The ads, consent, toast and share overlay in a real window under Xvfb: what it draws
// where (colours in named regions) and what real SDL mouse clicks on it do to the
// simulated network and the emulated device.
#include "engine/input/Input.h"
#include "engine/io/Device.h"
#include "engine/ui/UI.h"
#include "frontend/overlay/OverlayPlugin.h"
#include "frontend/ui/UiPlugins.h"
#include "game/ads/AdsTypes.h"
#include "game/ads/NativeBannerViewController.h"
#include "platform/adnet/AdNetwork.h"
#include "platform/android/Bridge.h"
#include "platform/android/Host.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/frontend/ui/GlTestWindow.h"

#include <algorithm>
#include <filesystem>

namespace {

using frontend::OverlayPlugin;
using uitest::Rgb;

// Drawable size in pixels. The regions and clicks below are written in this space, measured from
// the top left, many as plain numbers worked out for 640 x 360, so a new size means going through
// those too.
constexpr int kWidth = 640, kHeight = 360;
// The game under the overlay: a plain green screen.
constexpr float kGameR = 0.2f, kGameG = 0.6f, kGameB = 0.3f;
// The clear colour above in 0..255 steps: 0.2 * 255 = 51, 0.6 * 255 = 153 and 0.3 * 255 = 76.5,
// rounded up to 77. Change both together, or the checks that the game shows will fail.
const Rgb kGame{51, 153, 77};

// Drops the alpha, so it gives the expected pixel only for a colour drawn opaque; a see-through
// one goes through over().
Rgb rgb(eng::Color c) {
    auto to = [](float v) { return static_cast<int>(std::lround(v * 255)); };
    return {to(c.r), to(c.g), to(c.b)};
}
// A colour with alpha over the game's green.
Rgb over(eng::Color c) {
    // Takes the top channel in 0..1 but the one below in 0..255, so only the top is scaled. Black
    // at alpha 0.6 over the green 153 gives 0 + 153 * 0.4 = 61.2, so 61.
    auto mix = [&](float top, int below) {
        return static_cast<int>(
            std::lround(top * 255 * c.a + static_cast<float>(below) * (1 - c.a)));
    };
    return {mix(c.r, kGame.r), mix(c.g, kGame.g), mix(c.b, kGame.b)};
}
eng::Vec2 centre(eng::Rect r) {
    return {r.x + r.width / 2, r.y + r.height / 2};
}

// Fixture that joins the engine, a simulated ad network, the overlay and a window. Tests move time
// in two ways: settle() runs only the engine and the network, while frame() also handles SDL
// events and draws. Pixels and plugin().layout() are therefore checked after a frame(), which
// click() runs by itself.
class OverlayTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        window = std::make_unique<uitest::GlTestWindow>(kWidth, kHeight);
        // A failed assertion here leaves SetUp at once, with net and overlay still null.
        // GoogleTest then skips the test body but still runs TearDown, which has to cope with the
        // empty pointers.
        ASSERT_TRUE(window->ok());
        net = std::make_unique<adnet::AdNetwork>();
        // The network's screen is twice the drawable: the overlay scales its places.
        net->setScreen({1280, 720, 160});
        // Hands over a raw pointer; the fixture stays the owner. It is installed before the
        // overlay is made and taken out again in TearDown before net is destroyed.
        adnet::AdNetwork::install(engine().runState(), net.get());
        net->initialize([](auto) {});
        settle();
        overlay = frontend::makeOverlayPlugin(engine());
        // An idle first turn, which also empties the SDL queue of events left from opening the
        // window, so that a test's own clicks do not come behind them.
        frame();
    }
    // Takes things down against the order of their making: plugins first, while the engine and
    // window they worked with still exist, then the network, uninstalled before it is freed, then
    // the window, and the engine's own teardown last.
    void TearDown() override {
        overlay.reset();
        ui.clear();
        adnet::AdNetwork::install(engine().runState(), nullptr);
        net.reset();
        window.reset();
        EngineTest::TearDown();
    }
    // The cast is unchecked. It holds because overlay is only ever filled by makeOverlayPlugin().
    const OverlayPlugin& plugin() const { return static_cast<const OverlayPlugin&>(*overlay); }

    // Lets every load and answer of the network arrive.
    void settle() {
        // Twenty turns of 0.1 s give the network 2 s of engine time. SDL events stay queued and
        // nothing is drawn, so a frame() must follow before looking at the window.
        for (int i = 0; i < 20; ++i) {
            engine().runFrame();
            net->pump(engine().clock().realTime);
        }
    }
    // One turn of the window's loop (0.1 s): events, plugin, engine frame, network, drawing.
    void frame() {
        // The window's order: the UI plugins (when a test adds them), then the overlay.
        std::vector<frontend::FramePlugin*> all;
        // The list is built anew each turn because tests fill ui midway, after SetUp has already
        // run a frame.
        for (auto& p : ui) {
            all.push_back(p.get());
        }
        // Being last matters for drawing: the overlay paints over what the UI plugins drew. The
        // same order holds for events, which the UI plugins are therefore offered first.
        all.push_back(overlay.get());
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            for (frontend::FramePlugin* p : all) {
                // The first plugin to return true keeps the event and those after it never see it.
                // Only the inner loop ends; the next event starts again at the first plugin.
                if (p->onEvent(e)) {
                    break;
                }
            }
        }
        for (frontend::FramePlugin* p : all) {
            p->beforeFrame();
        }
        engine().runFrame();
        // Pumped after the engine frame, so the network gets the time that frame has just reached,
        // and before drawing, so that what it changes now can show in this turn's picture.
        net->pump(engine().clock().realTime);
        window->clear(kGameR, kGameG, kGameB);
        for (frontend::FramePlugin* p : all) {
            p->draw(kWidth, kHeight);
        }
        // Reads the finished picture back last, so the pixel checks after a frame() see this
        // turn's drawing, not the one before.
        window->readBack();
    }
    // Queues press and release together, then runs one frame(), so both are handled in the same
    // turn and the caller can check the effect at once. Positions are window pixels with the
    // fraction cut off. To hold a button over several turns, push the events singly, as the
    // held-press test does.
    void click(eng::Vec2 at) {
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.windowID = window->id();
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.x = static_cast<int>(at.x);
            e.button.y = static_cast<int>(at.y);
            SDL_PushEvent(&e);
        }
        frame();
    }
    // The callback writes into a local variable, so the answer has to come while settle() runs.
    // Without a loaded ad the result is null, which callers assert on before using it.
    std::shared_ptr<adnet::FullScreenAd> load(adnet::AdFormat format) {
        std::shared_ptr<adnet::FullScreenAd> loaded;
        net->loadAd(format, "unit", {}, [&](auto ad, auto) { loaded = std::move(ad); });
        settle();
        return loaded;
    }
    // Stands in for reading text: dark letters on a light ground raise the count, so tests ask for
    // a minimum, not an exact number. The right and bottom edges are left out.
    int darkPixels(eng::Rect r) const {
        int n = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y) {
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
                uitest::Rgb p = window->at(x, y);
                // All three channels must be below 90, so the game's green (51, 153, 77) does not
                // count as dark. The comparison adds 0 or 1.
                n += p.r < 90 && p.g < 90 && p.b < 90;
            }
        }
        return n;
    }

    std::unique_ptr<uitest::GlTestWindow> window;
    std::unique_ptr<adnet::AdNetwork> net;
    std::unique_ptr<frontend::FramePlugin> overlay;
    // Empty unless a test needs the game's UI; frame() then runs these ahead of the overlay.
    std::vector<std::unique_ptr<frontend::FramePlugin>> ui;
};

TEST_F(OverlayTest, InterstitialCoversTheScreenAndClosesOnAClickOnItsCloseButton) {
    auto ad = load(adnet::AdFormat::Interstitial);
    ASSERT_TRUE(ad);
    int clicked = 0, closed = 0;
    ad->events.clicked = [&] { ++clicked; };
    ad->events.fullScreenContentClosed = [&] { ++closed; };
    ad->show();
    frame();
    window->savePng("overlay_interstitial.png");

    const Rgb scrim = rgb(OverlayPlugin::kScrim);
    // Three far corners in the scrim's colour show that it spans the whole drawable; the fourth is
    // left out because the close button is at the top right.
    window->expectRegion("top-left corner", {0, 0, 40, 40}, scrim);
    window->expectRegion("bottom-left corner", {0, kHeight - 40, 40, 40}, scrim);
    window->expectRegion("bottom-right corner", {kWidth - 40, kHeight - 40, 40, 40}, scrim);
    window->expectRegion("left side of the creative", {110, 70, 20, 220},
                         rgb(OverlayPlugin::kAdCard));
    EXPECT_GT(darkPixels({192, 54, 256, 130}), 150) << "the \"Test Ad\" title";

    ASSERT_TRUE(plugin().layout().adClose);
    // Copied before the clicks, so the later steps keep using the place from this frame.
    const eng::Rect close = *plugin().layout().adClose;
    EXPECT_GT(close.x, kWidth * 0.8f);
    EXPECT_LT(close.y + close.height, kHeight * 0.2f);
    // A small patch two pixels inside the corner, to stay clear of the button's edge and its
    // middle.
    window->expectRegion("close button", {close.x + 2, close.y + 2, 6, 6},
                         rgb(OverlayPlugin::kCloseButton));

    // A click on the ad itself leads to the advertiser and leaves the ad up.
    click({150, 200});
    EXPECT_EQ(clicked, 1);
    EXPECT_EQ(engine().device().openedUrls(),
              std::vector<std::string>{std::string(OverlayPlugin::kAdvertiserUrl)});
    ASSERT_TRUE(net->fullScreenAd());

    click(centre(close));
    EXPECT_FALSE(net->fullScreenAd());
    EXPECT_EQ(closed, 1);
    frame();
    window->expectRegion("the game again", {0, 0, kWidth, kHeight}, kGame);
}

// A full-screen UI button sits under the ad: neither the press on the close button nor
// the press on the ad reaches it, nor the engine's mouse input.
TEST_F(OverlayTest, PressesOnAFullScreenAdDoNotReachTheUiBehindIt) {
    // Anchors from 0 to 1 stretch the button over the whole canvas, so a press that got past the
    // ad would hit it wherever it landed.
    writeBuild({{"Menu", R"({"objects": [
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Behind", "components": [
           {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1]},
           {"type": "Image", "color": [0.2, 0.6, 0.3]}, {"type": "Button"}]}]}]})"}});
    loadNow("Menu");
    ASSERT_FALSE(engine().takeLoadError());
    int behind = 0;
    engine().find("Behind")->getComponent<eng::Button>()->onClick.addListener([&] { ++behind; });
    ui = frontend::makeUiPlugins(engine());
    frame();
    // Proves first that the button can be clicked. Without this, a count that stays put under the
    // ad would also come from a button that never worked.
    click({kWidth / 2.0f, kHeight / 2.0f});
    ASSERT_EQ(behind, 1) << "the button behind works while no ad is up";

    auto ad = load(adnet::AdFormat::Interstitial);
    ASSERT_TRUE(ad);
    ad->show();
    frame();
    click({150, 200});
    EXPECT_FALSE(engine().input().pointerDown()) << "the game saw the press on the ad";
    EXPECT_EQ(engine().input().touchCount(), 0) << "the game saw the press on the ad";
    click(centre(*plugin().layout().adClose));
    EXPECT_FALSE(net->fullScreenAd());
    EXPECT_EQ(behind, 1) << "a press on the ad went through to the UI";
    click({kWidth / 2.0f, kHeight / 2.0f});
    EXPECT_EQ(behind, 2) << "the UI answers again once the ad is closed";
}

TEST_F(OverlayTest, AMouseOrFingerHeldOnTheGameWhenAnAdCoversItIsReleasedInTheGame) {
    // A player holding the gas pedal when an ad comes up lets go on the ad: the game
    // must see the release of the press it saw, or the pedal stays held behind the ad.
    // A press that went to the ad keeps its release to the ad.
    ui = frontend::makeUiPlugins(engine());
    frame();
    // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a negative
    // number on error, hence the exact 1. The event is copied into the queue.
    auto push = [&](SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); };
    auto mouse = [&](Uint32 type) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = window->id();
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = 150;
        e.button.y = 200;
        push(e);
    };
    // SDL gives finger positions as fractions of the window: 0.8 and 0.8 are pixel (512, 288),
    // away from the mouse at (150, 200). The id ties a release to its press.
    auto finger = [&](Uint32 type, SDL_FingerID id) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.windowID = window->id();
        e.tfinger.fingerId = id;
        e.tfinger.x = 0.8f;
        e.tfinger.y = 0.8f;
        push(e);
    };
    // A touch can still be listed once it has ended or been cancelled, so the plain touchCount()
    // would be too high; only the other phases count as held.
    auto heldTouches = [&] {
        int n = 0;
        for (int i = 0; i < engine().input().touchCount(); ++i) {
            const auto phase = engine().input().touch(i).phase;
            n += phase != eng::TouchPhase::Ended && phase != eng::TouchPhase::Cancelled;
        }
        return n;
    };
    mouse(SDL_MOUSEBUTTONDOWN);
    finger(SDL_FINGERDOWN, 5);
    frame();
    ASSERT_TRUE(engine().input().pointerHeld());
    // Two, because the engine lists the pressed mouse as a touch beside the real finger.
    ASSERT_EQ(heldTouches(), 2) << "the mouse and the finger hold the game";

    auto ad = load(adnet::AdFormat::Interstitial);
    ASSERT_TRUE(ad);
    ad->show();
    // The ad has to be up before the releases are queued; otherwise they would reach the game in
    // the ordinary way and the test would show nothing.
    frame();
    mouse(SDL_MOUSEBUTTONUP);
    finger(SDL_FINGERUP, 5);
    frame();
    frame();
    EXPECT_FALSE(engine().input().pointerHeld()) << "the mouse button stays down in the game";
    EXPECT_EQ(heldTouches(), 0) << "a touch stays down in the game";

    // Pressed on the ad, released once it is gone: the game never sees either.
    finger(SDL_FINGERDOWN, 6);
    frame();
    click(centre(*plugin().layout().adClose));
    ASSERT_FALSE(net->fullScreenAd());
    finger(SDL_FINGERUP, 6);
    frame();
    // Stricter than heldTouches(): even a touch listed as ended would mean the game had seen
    // finger 6.
    EXPECT_EQ(engine().input().touchCount(), 0);
}

TEST_F(OverlayTest, RewardedAdGrantsItsRewardWhenTheCountdownEnds) {
    for (auto format : {adnet::AdFormat::Rewarded, adnet::AdFormat::RewardedInterstitial}) {
        SCOPED_TRACE(std::string(adnet::name(format)));
        auto ad = load(format);
        ASSERT_TRUE(ad);
        int rewards = 0;
        ad->show([&](const adnet::Reward&) { ++rewards; });
        frame();
        const double shown = engine().clock().realTime;
        // "Reward in N s" in white at the top left.
        EXPECT_GT(window->countBright({0, 0, 320, 40}, 200), 40);
        // Stops a little short of the end, then five more turns cross it. With a countdown of 5 s,
        // for instance, the loop ends at about 4.8 s with no reward due, and the turns after it
        // reach about 5.3 s. The margin of 0.25 s is wider than two turns, so rounding of the
        // clock cannot tip it over.
        while (engine().clock().realTime - shown < OverlayPlugin::kRewardSeconds - 0.25) {
            frame();
        }
        EXPECT_EQ(rewards, 0) << "granted before the countdown ended";
        for (int i = 0; i < 5; ++i) {
            frame();
        }
        // Exactly one, though turns go on after the countdown: the reward must not be granted
        // again.
        EXPECT_EQ(rewards, 1);
        EXPECT_TRUE(net->fullScreenAd()->rewardGranted);
        window->savePng("overlay_rewarded.png");
        click(centre(*plugin().layout().adClose));
        EXPECT_FALSE(net->fullScreenAd());
    }
}

TEST_F(OverlayTest, BannersSitAtEveryPositionInTheirSizesLabelledTestAd) {
    for (auto size : {adnet::AdSize::AnchoredAdaptiveFullWidth, adnet::AdSize::MediumRectangle}) {
        // Runs through the position codes 0 to 6; the result is dereferenced unchecked, so the
        // range must stay within the codes that have a position.
        for (int code = 0; code <= 6; ++code) {
            const auto position = *adnet::adPositionFromCode(code);
            SCOPED_TRACE(std::string(adnet::name(size)) + " at " +
                         std::string(adnet::name(position)));
            auto view = net->createBannerView("banner", size, position);
            view->loadAd({});
            settle();
            frame();
            // The newest banner is the last in the list. Its rectangle is in the network's pixels,
            // not the window's.
            const adnet::Rect at = net->banners().back().rect;
            // The drawable is half the network's screen.
            const eng::Rect r{at.x / 2.0f, at.y / 2.0f, at.width / 2.0f, at.height / 2.0f};
            const bool strip = size == adnet::AdSize::AnchoredAdaptiveFullWidth;
            // At 160 dpi a network pixel is one density-independent pixel. The medium rectangle of
            // 300 x 250 is halved to 150 x 125, and the full-width strip of 1280 x 90 to 640 x 45.
            EXPECT_NEAR(r.width, strip ? kWidth : 150, 1);
            EXPECT_NEAR(r.height, strip ? 45 : 125, 1);
            // Away from the label: the banner's right end, or its middle band.
            const eng::Rect plain =
                strip ? eng::Rect{r.x + r.width - 60, r.y + 4, 50, r.height - 8}
                      : eng::Rect{r.x + 6, r.y + r.height * 0.4f, r.width - 12, r.height * 0.15f};
            window->expectRegion("banner", plain, rgb(OverlayPlugin::kBanner));
            const eng::Rect label = strip ? eng::Rect{r.x + 4, r.y + 4, 120, r.height - 8}
                                          : eng::Rect{r.x + 4, r.y + 4, r.width - 8, 30};
            EXPECT_GT(darkPixels(label), 60) << "\"Test Ad\"";
            // Beside it the game shows: below a top banner, above the others.
            const float beside = code == 0 || code == 2 || code == 3 ? r.y + r.height + 2 : r.y - 6;
            // A strip 4 pixels high, 2 pixels off the banner's edge: for a banner ending at y = 45
            // it covers 47 to 51. It would catch a banner drawn too tall or shifted.
            window->expectRegion("game beside the banner", {r.x + 8, beside, r.width - 16, 4},
                                 kGame);
            if (code == 5 && !strip) {
                window->savePng("overlay_banner_native_bottom_right.png");
            }
            if (code == 0 && strip) {
                window->savePng("overlay_banner_top.png");
            }
            view->hide();
            frame();
            window->expectRegion("hidden banner", r, kGame);
            // Ends this pass's banner, so the next position starts without it.
            view->destroy();
        }
    }
}

// The game's native banner unit draws its background texture through the GUI pass (the
// UI plugins); the overlay draws the banner itself on top, so the background shows
// around it.
TEST_F(OverlayTest, NativeBannerSitsOnItsBackgroundTexture) {
    // Must come before loadNow(), since the scene names one of these types.
    hauler::ads::registerAdsTypes();
    // The scene gives its texture by a relative path, so the real file is copied to that place
    // under the test's own directory.
    std::filesystem::create_directories(dir() / "textures/ads");
    std::filesystem::copy_file(std::filesystem::path(HAULER_CONTENT_DIR) /
                                   "textures/ads/native_bg.png",
                               dir() / "textures/ads/native_bg.png");
    engine().device().screenWidth = kWidth;
    engine().device().screenHeight = kHeight;
    engine().device().dpi = 160;
    // Replaces the doubled screen from SetUp: network, device and window now agree, so the places
    // below are unscaled.
    net->setScreen({kWidth, kHeight, 160});
    writeBuild({{"Menu", R"({"objects": [{"name": "Native", "components": [
        {"type": "NativeBannerViewController", "_BannerPostions": 4,
         "tex": "textures/ads/native_bg.png"}]}]})"}});
    loadNow("Menu");
    ASSERT_FALSE(engine().takeLoadError());
    auto* unit = engine().find("Native")->getComponent<hauler::ads::NativeBannerViewController>();
    ui = frontend::makeUiPlugins(engine());
    unit->LoadAd();
    settle();
    unit->ShowAd();
    frame();
    window->savePng("overlay_native_banner.png");

    // The medium rectangle, 300 x 250, at the bottom left; its background is 1.5 times
    // that plus the padding, so it reaches x = 480 and past the top of the screen.
    const Rgb background{240, 240, 240}; // textures/ads/native_bg.png
    // The banner starts at y = 360 - 250 = 110; a further 110 down lies below its label. The
    // checks around it keep 4 pixels off the edges at x = 300, x = 480 and y = 110.
    window->expectRegion("banner", {6, 110 + 110, 288, 20}, rgb(OverlayPlugin::kBanner));
    window->expectRegion("background right of the banner", {304, 0, 172, kHeight}, background);
    window->expectRegion("background above the banner", {0, 0, 300, 106}, background);
    window->expectRegion("game beside the background", {484, 0, kWidth - 484, kHeight}, kGame);
}

TEST_F(OverlayTest, ClickOnABannerOpensTheAdvertiserAndTheLandingPageLeadsBack) {
    auto view = net->createBannerView("banner", adnet::AdSize::AnchoredAdaptiveFullWidth,
                                      adnet::AdPosition::Bottom);
    int opened = 0, closed = 0;
    view->events.fullScreenContentOpened = [&] { ++opened; };
    view->events.fullScreenContentClosed = [&] { ++closed; };
    view->loadAd({});
    settle();
    frame();
    // The strip is 45 pixels high and so starts at y = 315; y = 350 is well inside it.
    click({kWidth / 2.0f, kHeight - 10.0f});
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(engine().device().openedUrls().size(), 1u);
    ASSERT_TRUE(plugin().layout().landingBack);
    window->expectRegion("landing page", {0, 0, 40, 40}, rgb(OverlayPlugin::kScrim));
    click({20, 20}); // beside the way back: nothing
    EXPECT_EQ(closed, 0);
    click(centre(*plugin().layout().landingBack));
    EXPECT_EQ(closed, 1);
    // Only the top 100 rows, because the banner is still up at the bottom once the landing page
    // has closed.
    window->expectRegion("the game again", {0, 0, kWidth, 100}, kGame);
}

TEST_F(OverlayTest, ConsentFormIsADialogAnsweredByAClick) {
    net->consent().setFormRequired(true);
    net->consent().requestInfoUpdate({}, [](auto) {});
    settle();
    // The form is only shown when the status is Required, so this guards the rest of the test from
    // passing through an answer given without a dialog.
    ASSERT_EQ(net->consent().status(), adnet::ConsentStatus::Required);
    bool answered = false;
    net->consent().loadAndShowConsentFormIfRequired([&](auto error) {
        answered = true;
        EXPECT_FALSE(error);
    });
    frame();
    window->savePng("overlay_consent.png");
    window->expectRegion("dimmed game", {0, 0, 60, 60}, over(OverlayPlugin::kDim));
    // The same 74 pixels are left above and below (74 + 212 = 286, 360 - 286 = 74), so the strip
    // also checks that the dialog is centred in height.
    window->expectRegion("dialog edge", {130, 74, 8, 212}, rgb(OverlayPlugin::kDialog));
    ASSERT_TRUE(plugin().layout().dialogButton);
    const eng::Rect button = *plugin().layout().dialogButton;
    window->expectRegion("answer button", {button.x + 2, button.y + 2, 10, 6},
                         rgb(OverlayPlugin::kDialogButton));
    EXPECT_GT(darkPixels({160, 80, 320, 40}), 100) << "the dialog's title";

    click({20, 20}); // the dimmed game behind does not answer
    EXPECT_TRUE(net->consent().formOnScreen());
    click(centre(button));
    EXPECT_FALSE(net->consent().formOnScreen());
    EXPECT_EQ(net->consent().status(), adnet::ConsentStatus::Obtained);
    // The form is gone as soon as it is clicked, but its callback is only checked after one more
    // turn, which gives the network time to deliver it.
    frame();
    EXPECT_TRUE(answered);
    window->expectRegion("the game again", {0, 0, kWidth, kHeight}, kGame);

    // The privacy options form is the same kind of dialog.
    bool reviewed = false;
    net->consent().showPrivacyOptionsForm([&](auto error) {
        reviewed = true;
        EXPECT_FALSE(error);
    });
    frame();
    window->savePng("overlay_privacy_options.png");
    ASSERT_EQ(net->consent().formOnScreen(), adnet::ConsentFormKind::PrivacyOptions);
    window->expectRegion("dialog edge", {130, 74, 8, 212}, rgb(OverlayPlugin::kDialog));
    click(centre(*plugin().layout().dialogButton));
    frame();
    EXPECT_TRUE(reviewed);
    EXPECT_FALSE(net->consent().formOnScreen());
}

// Shows a toast the way Android code does, from a Runnable on the activity's UI thread. The
// objects and the text are captured by value because the Runnable runs outside this call's own
// flow; 0 is Android's short duration.
void showToast(android::Device& device, const std::string& text) {
    const android::JavaClass player(device, android::kPlayerClass);
    const auto activity = player.getStatic<android::JavaObject>("currentActivity");
    const android::JavaClass toast(device, "android.widget.Toast");
    activity.call(
        "runOnUiThread", android::Runnable([activity, toast, text] {
            toast.callStatic<android::JavaObject>("makeText", activity, text, 0).call("show");
        }));
    // Waits until the Runnable has run, so the caller's next frame() can already find the toast.
    device.waitUntilUiIdle();
}

TEST_F(OverlayTest, ToastIsAShortBubbleAtTheBottom) {
    showToast(android::device(engine().runState()), "Internet not Working ...");
    frame();
    window->savePng("overlay_toast.png");
    ASSERT_TRUE(plugin().layout().toast);
    const eng::Rect b = *plugin().layout().toast;
    EXPECT_GT(b.y, kHeight * 0.7f) << "near the bottom";
    EXPECT_LT(b.y + b.height, kHeight - 10.0f);
    EXPECT_NEAR(b.x + b.width / 2, kWidth / 2.0f, 1) << "centred";
    EXPECT_LT(b.width, kWidth * 0.8f);
    // The bubble is see-through, so the expected colour is its own mixed with the game's green;
    // the narrow strip at the left end stays clear of the text.
    window->expectRegion("bubble's left end", {b.x + 1, b.y + 1, 6, b.height - 2},
                         over(OverlayPlugin::kToast));
    EXPECT_GT(window->countBright(b, 200), 50) << "its text";
    window->expectRegion("the game above", {0, 0, kWidth, b.y - 2}, kGame);
    // Gone after Android's short duration.
    for (int i = 0; i < 21; ++i) {
        frame();
    }
    EXPECT_FALSE(plugin().layout().toast);
    window->expectRegion("the game alone", {0, 0, kWidth, kHeight}, kGame);
}

TEST_F(OverlayTest, SharingPutsTheTextOnTheClipboardAndSaysSo) {
    const std::string link = "https://play.example.com/store/apps/details?id=com.hauler";
    const android::Device& device = android::device(engine().runState());
    const android::JavaClass intentClass(device, "android.content.Intent");
    const android::JavaObject intent = intentClass.newObject();
    intent.call<android::JavaObject>("setAction", std::string(android::kActionSend));
    intent.call<android::JavaObject>("setType", std::string("text/plain"));
    intent.call<android::JavaObject>("putExtra", std::string(android::kExtraSubject),
                                     std::string("Hauler"));
    intent.call<android::JavaObject>("putExtra", std::string(android::kExtraText), link);
    const android::JavaClass player(device, android::kPlayerClass);
    player.getStatic<android::JavaObject>("currentActivity").call("startActivity", intent);
    // Gives the overlay a turn to deal with the share before the clipboard and the toast are
    // checked.
    frame();
    char* clip = SDL_GetClipboardText();
    ASSERT_NE(clip, nullptr);
    // EXPECT, not ASSERT: a mismatch must not leave the test before SDL_free() returns the string,
    // which SDL hands to the caller to free.
    EXPECT_EQ(std::string(clip), link);
    SDL_free(clip);
    window->savePng("overlay_share.png");
    ASSERT_TRUE(plugin().layout().toast) << "a toast says the text was copied";
    EXPECT_GT(plugin().layout().toast->y, kHeight * 0.7f);
}

} // namespace
