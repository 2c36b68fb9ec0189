// The window frontend's entry point. Built into its own module (hauler-window.so)
// with the frontend and SDL, OpenGL, SDL_ttf, SDL_mixer and Dear ImGui, none of which a
// headless run loads; the engine and the game it uses are the executable's own.
#include "app/Launch.h"
#include "engine/io/Log.h"
#include "engine/io/PrefStore.h"
#include "frontend/audio/SdlAudio.h"
#include "frontend/overlay/OverlayPlugin.h"
#include "frontend/ui/UiPlugins.h"
#include "frontend/window/DisplayErrors.h"
#include "frontend/window/Window.h"

#include <iostream>

// Scenarios and the autoplay play visibly in the window: the window takes part in every
// frame the engine runs.
extern "C" int hauler_run_windowed(const app::Options& options) {
    std::optional<std::string> scriptText;
    if (!app::readScript(options, scriptText)) {
        return 2;
    }
    frontend::WindowOptions wo;
    wo.width = options.width;
    wo.height = options.height;
    wo.fullscreen = options.fullscreen;
    wo.vsync = options.vsync;
    wo.appId = HAULER_APP_ID;
    std::string error;
    auto window = frontend::Window::open(wo, error);
    if (!window) {
        std::cerr << "hauler: " << error << "; run with --headless to play without a window\n";
        return 2;
    }
    app::Runtime runtime(options);
    eng::Engine& engine = runtime.engine();
    window->attach(engine);
    // A display that goes away ends the process inside Xlib: what the player changed in the
    // frame it was in is written first.
    frontend::setDisplayLostAction([&engine] {
        engine.prefs().commit();
        eng::Log::setFile({});
    });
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
    int code = 0;
    try {
        code = app::runPrepared(runtime, options, scriptText, !options.dtGiven);
    } catch (const app::Stopped& stopped) {
        std::cerr << app::stoppedMessage(stopped) << "\n";
        code = app::kExitStopped;
    }
    if (pump.audio) {
        engine.removeHook(&pump);
        pump.audio.reset();
    }
    frontend::setDisplayLostAction(nullptr);
    window->detach();
    return code;
}
