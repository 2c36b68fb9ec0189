// The window in the engine's frame: screenshots of the next finished frame, focus and
// minimising as the app's background, closing as quitting, the F1/F3 overlays, and the
// game's lowered resolution. The scene is tests/fixtures/render/scenes/Known.json (an
// unlit red box in the middle of the picture, a sky gradient above).
#include "engine/io/Log.h"
#include "frontend/gl/Framebuffer.h"
#include "tests/support/WindowTestSupport.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <tuple>
#include <utility>

namespace {

using windowtest::Rgb;

bool isRed(Rgb c) {
    return c.r > 0.95f && c.g < 0.05f && c.b < 0.05f;
}

class WindowFrameTest : public windowtest::WindowTest {
protected:
    void SetUp() override { open("render", "Known"); }

    void send(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
    void windowEvent(SDL_WindowEventID id) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = static_cast<Uint8>(id);
        send(e);
    }
    void key(SDL_Keycode code) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = code;
        e.key.state = SDL_PRESSED;
        send(e);
    }
};

TEST_F(WindowFrameTest, ScreenCaptureWritesTheNextFrameAtTheSizeFactor) {
    std::string path = (data.path() / "Screenshots" / "big.png").string();
    ASSERT_TRUE(eng::Screen::captureScreenshot(path, 2));
    EXPECT_FALSE(std::filesystem::exists(path)) << "written before the frame finished";
    engine->runFrame();
    auto pic = windowtest::Picture::load(path);
    ASSERT_EQ(pic.width, 640);
    ASSERT_EQ(pic.height, 480);
    EXPECT_TRUE(isRed(pic.mean(0.47f, 0.47f, 0.53f, 0.57f)));
    Rgb sky = pic.mean(0.3f, 0.01f, 0.7f, 0.08f);
    EXPECT_GT(sky.b - sky.r, 0.4f);
}

bool logged(const std::string& text) {
    for (const auto& line : eng::Log::lines()) {
        if (line.text.find(text) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

std::string contents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Size factors the game may set that no driver can draw: the picture's size overflows an
// int, or it asks for gigabytes before a framebuffer could refuse them. Each is logged
// and skipped; the next capture is written as usual.
TEST_F(WindowFrameTest, ScreenCaptureBeyondTheDriversLargestPictureIsSkipped) {
    // The smallest factor whose picture is wider than the driver draws, too.
    const int justBeyond = frontend::gl::largestPicture().width / 320 + 1;
    for (int superSize : {2147483647, 46341, 1000, justBeyond}) {
        SCOPED_TRACE(superSize);
        eng::Log::clearLines();
        std::string path = (data.path() / ("big" + std::to_string(superSize) + ".png")).string();
        ASSERT_TRUE(eng::Screen::captureScreenshot(path, superSize));
        engine->runFrame();
        EXPECT_FALSE(std::filesystem::exists(path));
        EXPECT_TRUE(logged("screenshot " + path + " not written: a size factor of " +
                           std::to_string(superSize)));
    }
    auto pic = shoot(3);
    EXPECT_EQ(pic.width, 960);
    EXPECT_TRUE(isRed(pic.mean(0.47f, 0.47f, 0.53f, 0.57f)));
}

// A FIFO or device at the path is refused without being opened (a FIFO would block the
// game until a reader came), and a write that fails part-way leaves the file that was there
// before: the picture goes to a temporary file renamed into place once it is complete.
TEST_F(WindowFrameTest, ScreenshotWritesAreCheckedAndNeverLeaveAPartialFile) {
    auto fifo = data.path() / "fifo.png";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    for (const std::string& path : {fifo.string(), std::string("/dev/full")}) {
        SCOPED_TRACE(path);
        eng::Log::clearLines();
        EXPECT_FALSE(window->writePng(path, 1));
        EXPECT_TRUE(logged("screenshot " + path + " not written: the path is not a regular file"));
        EXPECT_FALSE(logged(path + " written"));
    }

    auto kept = data.path() / "kept.png";
    { std::ofstream(kept) << "the picture from before"; }
    // A disk that fills mid-write, as the file size limit makes it: the writes fail with
    // EFBIG instead of the signal ending the process.
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    small.rlim_cur = 100;
    setrlimit(RLIMIT_FSIZE, &small);
    eng::Log::clearLines();
    bool written = window->writePng(kept.string(), 1);
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldSignal);
    EXPECT_FALSE(written);
    EXPECT_TRUE(logged("screenshot " + kept.string() + " not written: the path cannot be written"));
    EXPECT_EQ(contents(kept), "the picture from before");
    for (const auto& entry : std::filesystem::directory_iterator(data.path())) {
        EXPECT_EQ(entry.path().filename().string().find(".kept.png"), std::string::npos)
            << "temporary file left: " << entry.path();
    }
    EXPECT_EQ(shoot().width, 320); // the same path written once the disk has room
}

TEST_F(WindowFrameTest, FocusAndMinimisingMoveTheAppToTheBackgroundAndBack) {
    std::vector<bool> heard;
    engine->device().addAppStateListener([&](bool background) { heard.push_back(background); });
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    engine->runFrame();
    EXPECT_TRUE(engine->device().inBackground());
    windowEvent(SDL_WINDOWEVENT_MINIMIZED); // already in the background: not heard again
    engine->runFrame();
    windowEvent(SDL_WINDOWEVENT_RESTORED);
    engine->runFrame();
    EXPECT_FALSE(engine->device().inBackground());
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

TEST_F(WindowFrameTest, ClosingTheWindowQuits) {
    EXPECT_FALSE(engine->device().quitRequested());
    windowEvent(SDL_WINDOWEVENT_CLOSE);
    engine->runFrame();
    EXPECT_TRUE(window->closed());
    EXPECT_TRUE(engine->device().quitRequested());
}

TEST_F(WindowFrameTest, OverlaysToggleWithTheirKeysAndShowInScreenshotsOnlyWhileOpen) {
    // The stats panel sits in the top-left corner, over the sky.
    auto corner = [&] { return shoot().mean(0.03f, 0.04f, 0.2f, 0.12f); };
    Rgb sky = corner();
    struct Case {
        SDL_Keycode key;
        bool stats, tree;
    };
    for (Case c : {Case{SDLK_F3, true, false}, Case{SDLK_F1, true, true},
                   Case{SDLK_F3, false, true}, Case{SDLK_F1, false, false}}) {
        key(c.key);
        engine->runFrame();
        engine->runFrame(); // a panel that sizes itself shows from its second frame
        EXPECT_EQ(window->statsOpen(), c.stats);
        EXPECT_EQ(window->overlayOpen(), c.tree);
        Rgb now = corner();
        bool changed = std::abs(now.b - sky.b) > 0.1f || std::abs(now.r - sky.r) > 0.1f;
        EXPECT_EQ(changed, c.stats) << "stats panel in the screenshot";
    }
}

TEST_F(WindowFrameTest, F11SwitchesFullScreenAndBack) {
    for (bool full : {true, false}) {
        key(SDLK_F11);
        engine->runFrame();
        EXPECT_EQ(engine->device().fullScreen, full);
        EXPECT_EQ((SDL_GetWindowFlags(SDL_GL_GetCurrentWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP) !=
                      0,
                  full);
    }
}

TEST_F(WindowFrameTest, F11TwiceGivesBackTheWindowedSizeAndItsPicture) {
    // SDL keeps the desktop's size as the window's after full screen unless asked again;
    // the picture, the engine's screen and the screenshots then stayed desktop-sized.
    for (int round = 0; round < 2; ++round) {
        key(SDLK_F11);
        engine->runFrame();
        key(SDLK_F11);
        engine->runFrame();
        engine->runFrame();
        SCOPED_TRACE("round " + std::to_string(round));
        EXPECT_EQ(window->width(), 320);
        EXPECT_EQ(window->height(), 240);
        EXPECT_EQ(engine->device().screenWidth, 320);
        EXPECT_EQ(engine->device().screenHeight, 240);
        int w = 0, h = 0;
        SDL_GetWindowSize(SDL_GL_GetCurrentWindow(), &w, &h);
        EXPECT_EQ(w, 320);
        EXPECT_EQ(h, 240);
        auto pic = shoot();
        ASSERT_EQ(pic.width, 320);
        ASSERT_EQ(pic.height, 240);
        EXPECT_TRUE(isRed(pic.mean(0.47f, 0.47f, 0.53f, 0.57f))) << "the box in the middle";
    }
}

TEST_F(WindowFrameTest, OpenOverlayShowsTheObjectTree) {
    window->setOverlayOpen(true);
    engine->runFrame();
    engine->runFrame();
    // The object tree's panel (dark) covers the left of the picture below the stats corner.
    Rgb panel = shoot().mean(0.05f, 0.55f, 0.2f, 0.6f);
    EXPECT_LT(panel.luminance(), 0.35f);
    window->setOverlayOpen(false);
    engine->runFrame();
    EXPECT_GT(shoot().mean(0.05f, 0.55f, 0.2f, 0.6f).luminance(), 0.6f) << "lit ground again";
}

TEST_F(WindowFrameTest, AResizedWindowLaysOutAndRendersAtItsNewSize) {
    SDL_Window* sdl = SDL_GL_GetCurrentWindow();
    for (auto [w, h] : {std::pair{400, 300}, std::pair{200, 320}}) {
        SDL_SetWindowSize(sdl, w, h);
        for (int i = 0; i < 3 && window->width() != w; ++i) {
            engine->runFrame(); // the window system answers with a size event
        }
        EXPECT_EQ(window->width(), w);
        EXPECT_EQ(window->height(), h);
        EXPECT_EQ(engine->device().screenWidth, w);
        EXPECT_EQ(engine->device().screenHeight, h);
        auto pic = shoot();
        ASSERT_EQ(pic.width, w);
        ASSERT_EQ(pic.height, h);
        EXPECT_TRUE(isRed(pic.mean(0.47f, 0.47f, 0.53f, 0.57f))) << w << "x" << h;
    }
}

TEST_F(WindowFrameTest, LoweredResolutionRendersSmallerAndFillsTheWindow) {
    // The smaller of the two shares wins, so the whole lowered picture fits.
    for (auto [w, h, scale] : {std::tuple{160, 60, 0.25f}, std::tuple{80, 120, 0.25f}}) {
        eng::Screen::setResolution(w, h, true);
        engine->runFrame();
        EXPECT_FLOAT_EQ(window->renderScale(), scale) << w << "x" << h;
    }
    eng::Screen::setResolution(160, 120, true);
    engine->runFrame();
    EXPECT_FLOAT_EQ(window->renderScale(), 0.5f);
    auto pic = shoot();
    ASSERT_EQ(pic.width, 320);
    EXPECT_TRUE(isRed(pic.mean(0.47f, 0.47f, 0.53f, 0.57f)));
    Rgb sky = pic.mean(0.3f, 0.01f, 0.7f, 0.08f);
    EXPECT_GT(sky.b - sky.r, 0.4f) << "the scaled picture reaches the top";
    eng::Screen::setResolution(0, 0, true); // no resolution: the whole window
    engine->runFrame();
    EXPECT_FLOAT_EQ(window->renderScale(), 1.0f);
}

} // namespace
