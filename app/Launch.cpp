#include "app/Launch.h"

#include "app/Autoplay.h"
#include "app/Scenario.h"
#include "engine/io/DataFiles.h"
#include "engine/io/Device.h"
#include "engine/io/Log.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <sstream>

namespace app {

namespace {

// The plain run: frames until the game quits (or --run's time is up). In a window without
// --dt each frame lasts as long as it really took, at most a tenth of a second.
int runGame(Runtime& runtime, const Options& options, bool measured) {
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
        if (runtime.stopSignal() || runtime.engine().device().quitRequested()) {
            break;
        }
    }
    return 0;
}

} // namespace

bool readScript(const Options& options, std::optional<std::string>& text) {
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

int runPrepared(Runtime& runtime, const Options& options,
                const std::optional<std::string>& scriptText, bool measured) {
    if (scriptText) {
        // The script's own verdict goes to stderr; the log stays in the data directory.
        eng::Log::setStderr(false);
        ScenarioInterpreter interpreter(runtime, options.scenario->string());
        std::istringstream script(*scriptText);
        return interpreter.run(script, std::cerr);
    }
    if (options.autoplay) {
        // The transcript is the output; the game's log stays in the data directory.
        eng::Log::setStderr(false);
        return runAutoplay(runtime, std::cout);
    }
    return runGame(runtime, options, measured);
}

} // namespace app
