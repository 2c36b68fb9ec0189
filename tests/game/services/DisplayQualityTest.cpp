/*
 * Checks the frame-rate readout, the resolution scaler fed by it and the pinned resolution against
 * a running test engine. Components are built with make, frames advances the engine, and the
 * assertions read the components' public fields and global state such as the screen size and
 * target rate. The scaler tests run no frames: they plant a rate in the display and call the
 * scaler by hand, so the smoothing cannot replace the planted value.
 */
#include "ServicesTestSupport.h"
#include "engine/io/Device.h"
#include "engine/time/Time.h"
#include "engine/ui/Gui.h"
#include "engine/ui/UI.h"
#include "game/services/FPSDisplay.h"
#include "game/services/ResolutionScaler.h"
#include "game/services/sctscreenresolution.h"

#include <cmath>

using namespace hauler::services;

namespace {

using DisplayQualityTest = ServicesTest;

// Returns null when the pass drew no label, so callers assert before reading it. A second label
// fails the test without stopping it, and the last one is returned.
const eng::GuiCommand* onlyLabel(const eng::GuiRecorder& gui) {
    const eng::GuiCommand* label = nullptr;
    for (const auto& c : gui.commands()) {
        if (c.kind == eng::GuiCommand::Kind::Label) {
            EXPECT_EQ(label, nullptr) << "one label per pass";
            label = &c;
        }
    }
    return label;
}

// The readout as the player sees it: at a steady 60 Hz, the top-left label says
// "16.7 ms (60 fps)" in white, sized from the screen height.
TEST_F(DisplayQualityTest, ReadoutDrawsTheSmoothedFrameTimeAndRate) {
    auto& fps = make<FPSDisplay>("FPS");
    EXPECT_EQ(eng::Application::targetFrameRate(), 60);
    EXPECT_EQ(eng::Screen::sleepTimeout(), eng::Screen::kNeverSleep);

    // The average starts at 0 and closes a tenth of the gap each frame, so after 300 frames what
    // is left of the gap is negligible.
    frames(300);
    const eng::GuiCommand* label = onlyLabel(engine().gui());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "16.7 ms (60 fps)");
    EXPECT_EQ(label->rect, (eng::Rect{0, 0, 1920, 21}));
    EXPECT_EQ(label->fontSize, 54);
    EXPECT_EQ(label->color.r, 1);
    EXPECT_EQ(label->color.g, 1);
    EXPECT_EQ(label->color.b, 1);
    EXPECT_EQ(label->color.a, 1);
    EXPECT_NEAR(fps.fps, 60, 0.01);
}

// The label height is 2 percent of the screen height and the font 5 percent, both truncated: 1080
// gives 21.6, so 21, and 54; 49 gives 0.98, so 0, and 2.45, so 2. One display serves all cases, so
// it has to read the size again on each pass.
TEST_F(DisplayQualityTest, LabelRectangleAndFontFollowTheScreenHeight) {
    struct Case {
        int width, height, rectHeight, fontSize;
    };
    auto& fps = make<FPSDisplay>("FPS");
    for (const Case c : {Case{1920, 1080, 21, 54}, Case{1280, 720, 14, 36},
                         Case{1080, 2340, 46, 117}, Case{320, 49, 0, 2}}) {
        eng::Screen::setResolution(c.width, c.height, true);
        frames(1);
        const eng::GuiCommand* label = onlyLabel(engine().gui());
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->rect,
                  (eng::Rect{0, 0, static_cast<float>(c.width), static_cast<float>(c.rectHeight)}));
        EXPECT_EQ(label->fontSize, c.fontSize);
        EXPECT_EQ(fps.w, c.width);
        EXPECT_EQ(fps.h, c.height);
    }
}

TEST_F(DisplayQualityTest, SmoothedFrameTimeReachesNinetyPercentAfter22Frames) {
    auto& fps = make<FPSDisplay>("FPS");
    const float real = 1.0f / 60.0f;
    frames(21);
    EXPECT_LT(fps.deltaTime, 0.9f * real);
    EXPECT_GT(fps.fps, 67) << "early readouts show too high a rate";
    frames(1);
    EXPECT_GE(fps.deltaTime, 0.9f * real);
    EXPECT_NEAR(fps.deltaTime, real * (1 - std::pow(0.9f, 22.0f)), 1e-7);
}

TEST_F(DisplayQualityTest, ReadoutMeasuresRealTimeWhileTheClockIsStopped) {
    auto& fps = make<FPSDisplay>("FPS");
    // Scaled frame time is 0 from here on, and an average fed by it would never leave 0.
    eng::Time::setTimeScale(0);
    frames(300);
    EXPECT_NEAR(fps.deltaTime, 1.0f / 60.0f, 1e-6);
}

class ScalerTest : public ServicesTest {
protected:
    // A scaler over a 1920 x 1080 default with the readout and scale text beside it.
    ResolutionScaler& scaler(float minFps, float maxFps) {
        auto& fps = make<FPSDisplay>("FPS");
        fps_ = &fps;
        auto& text = make<eng::Text>("ScaleText");
        return make<ResolutionScaler>("Scaler", [&](ResolutionScaler& s) {
            s.defaultResolutionWidth = 1920;
            s.defaultResolutionHeight = 1080;
            s.minAllowedFps = minFps;
            s.maxAllowedFps = maxFps;
            s.fpsDisplay = &fps;
            s.scaleDisplayField = &text;
        });
    }
    // Null until scaler() has run; tests write the measured rate through it.
    FPSDisplay* fps_ = nullptr;
};

TEST_F(ScalerTest, ScaleFollowsTheMeasuredRateWithinTheBand) {
    struct Case {
        float fps, minFps, maxFps, scale;
        int width, height;
        const char* text;
    };
    const Case cases[] = {
        {45, 30, 60, 0.75f, 1440, 810, "0.75"},
        {30, 30, 60, 0.5f, 960, 540, "0.5"},
        {12, 30, 60, 0.5f, 960, 540, "0.5"},
        {60, 30, 60, 1.0f, 1920, 1080, "1"},
        // Far above: the rate is cut to max + 1 = 61 first.
        {1000, 30, 60, 0.5f * 61 / 30, 1952, 1098, nullptr},
        // A wider band lets the scale itself be cut to maxResolution + 0.1.
        {1000, 20, 60, 1.1f, 2112, 1188, "1.1"},
        // No reading yet (deltaTime 0 gives an infinite rate) counts as far above.
        {INFINITY, 20, 60, 1.1f, 2112, 1188, "1.1"},
    };
    auto& s = scaler(30, 60);
    const int changes = engine().device().resolutionChanges();
    int applied = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("fps " + std::to_string(c.fps) + " band " + std::to_string(c.minFps));
        s.minAllowedFps = c.minFps;
        s.maxAllowedFps = c.maxFps;
        fps_->fps = c.fps;
        s.AdjustResolutionAccordingly();
        ++applied;
        EXPECT_NEAR(s.currentScale, c.scale, 1e-6);
        EXPECT_EQ(eng::QualitySettings::resolutionScalingFixedDpiFactor(), s.currentScale);
        EXPECT_EQ(s.currentResolutionWidth, c.width);
        EXPECT_EQ(s.currentResolutionHeight, c.height);
        EXPECT_EQ(eng::Screen::width(), c.width);
        EXPECT_EQ(eng::Screen::height(), c.height);
        EXPECT_TRUE(engine().device().fullScreen);
        // Each call applies a resolution even if it equals the current one: rates 30 and 12 both
        // give 960 x 540 and count as two changes.
        EXPECT_EQ(engine().device().resolutionChanges(), changes + applied);
        if (c.text) {
            EXPECT_EQ(s.scaleDisplayField->text, c.text);
        }
    }
}

TEST_F(ScalerTest, ResolutionIsTruncatedTowardZero) {
    auto& s = scaler(30, 60);
    s.defaultResolutionWidth = 1001;
    s.defaultResolutionHeight = 999;
    // The halves are 500.5 and 499.5; rounding to nearest would raise at least one of them.
    s.SetResolutionCustom(0.5f);
    EXPECT_EQ(s.currentResolutionWidth, 500);
    EXPECT_EQ(s.currentResolutionHeight, 499);
    EXPECT_EQ(eng::Screen::width(), 500);
    EXPECT_EQ(eng::Screen::height(), 499);
}

// The lower edge divides the rate, so with 0 the call has to leave the screen, the scale and the
// DPI factor untouched.
TEST_F(ScalerTest, WithoutALowerBandEdgeNothingChanges) {
    auto& s = scaler(0, 60);
    fps_->fps = 45;
    const int changes = engine().device().resolutionChanges();
    s.AdjustResolutionAccordingly();
    EXPECT_EQ(engine().device().resolutionChanges(), changes);
    EXPECT_EQ(s.currentScale, 1);
    EXPECT_EQ(eng::QualitySettings::resolutionScalingFixedDpiFactor(), 1);
}

TEST_F(DisplayQualityTest, FirstScalerRegistersAndSetsTheRateEverySurvivesLoads) {
    // The rate is set in the callback because it has already been applied when make returns.
    auto& first = make<ResolutionScaler>("First", [](auto& s) { s.targetFramRate = 45; });
    EXPECT_EQ(ResolutionScaler::instance(), &first);
    EXPECT_EQ(eng::Application::targetFrameRate(), 45);

    auto& second = make<ResolutionScaler>("Second", [](auto& s) { s.targetFramRate = 30; });
    EXPECT_EQ(ResolutionScaler::instance(), &first);
    EXPECT_EQ(eng::Application::targetFrameRate(), 45);
    EXPECT_TRUE(first.gameObject().isPersistent());
    EXPECT_TRUE(second.gameObject().isPersistent());
}

TEST_F(DisplayQualityTest, PinnedResolutionIsForcedEveryFrameWhileActive) {
    auto& pin = make<sctscreenresolution>("Pin", [](auto& p) {
        p.witdth = 1280;
        p.height1 = 720;
    });
    frames(1);
    EXPECT_EQ(eng::Screen::width(), 1280);
    EXPECT_EQ(eng::Screen::height(), 720);
    // Changes the size and leaves full screen; one frame must bring both back.
    eng::Screen::setResolution(800, 600, false);
    frames(1);
    EXPECT_EQ(eng::Screen::width(), 1280);
    EXPECT_EQ(eng::Screen::height(), 720);
    EXPECT_TRUE(engine().device().fullScreen);

    pin.gameObject().setActive(false);
    eng::Screen::setResolution(800, 600, false);
    frames(3);
    EXPECT_EQ(eng::Screen::width(), 800);
}

} // namespace
