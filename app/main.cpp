#include "app/Autoplay.h"
#include "app/ContentCheck.h"
#include "app/Options.h"
#include "app/Runtime.h"
#include "app/Scenario.h"
#include "engine/io/DataFiles.h"
#include "engine/io/Device.h"
#include "engine/io/Log.h"
#include "frontend/audio/SdlAudio.h"
#include "frontend/overlay/OverlayPlugin.h"
#include "frontend/ui/UiPlugins.h"
#include "frontend/window/Window.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <optional>
#include <sstream>

namespace {

// The plain run: frames until the game quits (or --run's time is up). In a window without
// --dt each frame lasts as long as it really took, at most a tenth of a second.
int runGame(app::Runtime& runtime, const app::Options& options, bool measured) {
    try {
        runtime.boot(options.scene);
    } catch (const eng::ContentError& e) {
        std::cerr << "hauler: " << e.what() << "\n";
        return 2;
    }
    double limit = options.runSeconds.value_or(-1);
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    double dt = options.dt;
    for (double elapsed = 0; limit < 0 || elapsed < limit; elapsed += dt) {
        if (measured) {
            auto now = Clock::now();
            dt = std::clamp(std::chrono::duration<double>(now - last).count(), 1e-4, 0.1);
            last = now;
        }
        runtime.engine().runFrame(dt);
        if (auto error = runtime.engine().takeLoadError()) {
            std::cerr << "hauler: " << *error << "\n";
            return 2;
        }
        if (runtime.engine().device().quitRequested()) {
            break;
        }
    }
    return 0;
}

// Reads the scenario before anything starts: a missing script, a directory or a FIFO is a
// clear error, never a run of nothing. False (with the message printed) when it cannot.
bool readScript(const app::Options& options, std::optional<std::string>& text) {
    if (!options.scenario) {
        return true;
    }
    std::string whyNot;
    text = eng::readRegularFile(*options.scenario, whyNot);
    if (!text) {
        std::cerr << options.scenario->string() << ":0: cannot read the scenario file (" << whyNot
                  << ")\n";
        return false;
    }
    return true;
}

int run(app::Runtime& runtime, const app::Options& options,
        const std::optional<std::string>& scriptText, bool measured) {
    if (scriptText) {
        // The script's own verdict goes to stderr; the log stays in the data directory.
        eng::Log::setStderr(false);
        app::ScenarioInterpreter interpreter(runtime, options.scenario->string());
        std::istringstream script(*scriptText);
        return interpreter.run(script, std::cerr);
    }
    if (options.autoplay) {
        // The transcript is the output; the game's log stays in the data directory.
        eng::Log::setStderr(false);
        return app::runAutoplay(runtime, std::cout);
    }
    return runGame(runtime, options, measured);
}

int runHeadless(const app::Options& options) {
    std::optional<std::string> scriptText;
    if (!readScript(options, scriptText)) {
        return 2;
    }
    app::Runtime runtime(options);
    return run(runtime, options, scriptText, false);
}

// Scenarios and the autoplay play visibly in the window: the window takes part in every
// frame the engine runs.
int runWindowed(const app::Options& options) {
    std::optional<std::string> scriptText;
    if (!readScript(options, scriptText)) {
        return 2;
    }
    frontend::WindowOptions wo;
    wo.width = options.width;
    wo.height = options.height;
    wo.fullscreen = options.fullscreen;
    wo.vsync = options.vsync;
    std::string error;
    auto window = frontend::Window::open(wo, error);
    if (!window) {
        std::cerr << "hauler: " << error << "; run with --headless to play without a window\n";
        return 2;
    }
    app::Runtime runtime(options);
    eng::Engine& engine = runtime.engine();
    window->attach(engine);
    // The UI shows the pictures cameras draw into render textures (the minimap); the
    // plugins go before the window's renderer does (detach clears them first).
    auto renderTextures = [&window](const eng::RenderTexture& texture) {
        return window->renderer().colorTexture(texture);
    };
    for (auto& plugin : frontend::makeUiPlugins(engine, renderTextures)) {
        window->addPlugin(std::move(plugin));
    }
    // Ads, consent forms, toasts and shares draw over the game's UI.
    window->addPlugin(frontend::makeOverlayPlugin(engine));
    // The mixer follows the engine's sources once each frame is done.
    struct AudioPump : eng::FrameHook {
        std::unique_ptr<frontend::SdlAudio> audio;
        void afterFrame() override { audio->update(); }
    } pump;
    pump.audio = frontend::SdlAudio::open(engine);
    if (pump.audio) {
        engine.addHook(&pump);
    }
    int code = run(runtime, options, scriptText, !options.dtGiven);
    if (pump.audio) {
        engine.removeHook(&pump);
        pump.audio.reset();
    }
    window->detach();
    return code;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = app::parseOptions(args, error);
    if (!options) {
        std::cerr << "hauler: " << error << "\n";
        return 2;
    }
    if (options->help) {
        std::cout << app::usage();
        return 0;
    }
    if (options->checkContent) {
        return app::checkContent(*options->checkContent, std::cout);
    }
    try {
        return options->headless ? runHeadless(*options) : runWindowed(*options);
    } catch (const app::AlreadyRunning& e) {
        std::cerr << "hauler: " << e.what() << "\n";
        return 3;
    } catch (const std::exception& e) {
        std::cerr << "hauler: " << e.what() << "\n";
        return 2;
    }
}
