// The browser page's entry point: the game in a WebGL2 canvas, with the same window
// frontend as the desktop's (window, renderer, UI, overlays, input, audio) and the
// browser's device services. The browser owns the loop: each animation frame runs one
// engine frame of the time that really passed (at most a tenth of a second), unless the
// GPU is still on the frames before: without the browser's frame-rate limit it is called
// for far more frames than the GPU draws, and a queue of them made single frames wait
// seconds for it (time the game then lost to the tenth-of-a-second limit).
#include "app/Options.h"
#include "app/Runtime.h"
#include "app/Scenario.h"
#include "engine/io/Log.h"
#include "engine/io/PrefStore.h"
#include "frontend/audio/SdlAudio.h"
#include "frontend/gl/Fences.h"
#include "frontend/overlay/OverlayPlugin.h"
#include "frontend/ui/UiPlugins.h"
#include "frontend/web/BrowserDevice.h"
#include "frontend/window/Window.h"

#include <algorithm>
#include <emscripten.h>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

extern "C" {
// browser.js: the page says the game has stopped (it quit, or could not go on).
void hauler_web_stopped(const char* why);
}

namespace {

struct AudioPump : eng::FrameHook {
    std::unique_ptr<frontend::SdlAudio> audio;
    void afterFrame() override { audio->update(); }
};

// Everything the page runs, alive until the page goes (main returns at once).
struct Page {
    std::unique_ptr<frontend::Window> window;
    std::unique_ptr<app::Runtime> runtime;
    std::unique_ptr<frontend::BrowserDevice> device;
    std::unique_ptr<app::ScenarioInterpreter> checks;
    AudioPump pump;
    // Two frames in flight: the GPU draws one while the next is made.
    frontend::gl::FrameFences fences{2};
    double last = 0;
    std::string checkResult;
};

Page* gPage = nullptr;

void stop(const std::string& why) {
    emscripten_cancel_main_loop();
    gPage->runtime->engine().prefs().commit();
    hauler_web_stopped(why.c_str());
}

void frame() {
    if (!gPage->fences.ready()) {
        return;
    }
    const double now = emscripten_get_now() / 1000.0;
    const double dt = std::clamp(now - gPage->last, 1e-4, 0.1);
    gPage->last = now;
    eng::Engine& engine = gPage->runtime->engine();
    engine.runFrame(dt);
    gPage->fences.mark();
    if (auto error = engine.takeLoadError()) {
        std::cerr << "hauler: " << *error << "\n";
        stop(*error);
    } else if (engine.device().quitRequested()) {
        stop("");
    }
}

} // namespace

// The page's tests ask the running game through its scenario expectations ("expect scene
// MainMenu"): "" when it holds, else what was expected and what was found.
extern "C" EMSCRIPTEN_KEEPALIVE const char* hauler_web_check(const char* line) {
    if (!gPage || !gPage->checks) {
        return "the game has not started";
    }
    try {
        const app::Check c = gPage->checks->expectLine(line);
        gPage->checkResult = c.ok ? "" : "expected " + c.expected + ", got " + c.got;
    } catch (const std::exception& e) {
        gPage->checkResult = e.what();
    }
    return gPage->checkResult.c_str();
}

// The engine frames run so far (the benchmark's frame rate counts these, not the browser's
// animation frames, which may pass without one).
extern "C" EMSCRIPTEN_KEEPALIVE int hauler_web_frames() {
    return gPage ? static_cast<int>(gPage->runtime->engine().clock().frameCount) : 0;
}

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = app::parseOptions(args, error);
    if (!options) {
        std::cerr << "hauler: " << error << "\n";
        hauler_web_stopped(error.c_str());
        return 2;
    }
    frontend::WindowOptions wo;
    wo.width = options->width;
    wo.height = options->height;
    wo.es = true;
    wo.vsync = true;
    wo.adaptiveQuality = true;
    auto page = std::make_unique<Page>();
    page->window = frontend::Window::open(wo, error);
    if (!page->window) {
        std::cerr << "hauler: " << error << "\n";
        hauler_web_stopped(error.c_str());
        return 2;
    }
    try {
        page->runtime = std::make_unique<app::Runtime>(*options);
    } catch (const std::exception& e) {
        std::cerr << "hauler: " << e.what() << "\n";
        hauler_web_stopped(e.what());
        return 2;
    }
    eng::Engine& engine = page->runtime->engine();
    frontend::Window& window = *page->window;
    window.attach(engine);
    auto renderTextures = [&window](const eng::RenderTexture& texture) {
        return window.renderer().colorTexture(texture);
    };
    for (auto& plugin : frontend::makeUiPlugins(engine, renderTextures)) {
        window.addPlugin(std::move(plugin));
    }
    window.addPlugin(frontend::makeOverlayPlugin(engine));
    page->pump.audio = frontend::SdlAudio::open(engine);
    if (page->pump.audio) {
        engine.addHook(&page->pump);
    }
    // After the window's hook: its input has set this frame's tilt, its pictures are written.
    page->device = std::make_unique<frontend::BrowserDevice>(engine);
    page->checks = std::make_unique<app::ScenarioInterpreter>(*page->runtime, "page");
    try {
        page->runtime->boot(options->scene);
    } catch (const std::exception& e) {
        std::cerr << "hauler: " << e.what() << "\n";
        hauler_web_stopped(e.what());
        return 2;
    }
    page->last = emscripten_get_now() / 1000.0;
    gPage = page.release();
    emscripten_set_main_loop(frame, 0, false);
    return 0;
}
