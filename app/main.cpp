#include "app/Autoplay.h"
#include "app/ContentCheck.h"
#include "app/Options.h"
#include "app/Runtime.h"
#include "app/Scenario.h"
#include "engine/io/DataFiles.h"
#include "engine/io/Device.h"
#include "engine/io/Log.h"

#include <iostream>
#include <optional>
#include <sstream>

namespace {

int runHeadless(const app::Options& options) {
    std::optional<std::string> scriptText;
    if (options.scenario) {
        // Read before anything starts: a missing script, a directory or a FIFO is a clear
        // error, never a run of nothing.
        std::string whyNot;
        scriptText = eng::readRegularFile(*options.scenario, whyNot);
        if (!scriptText) {
            std::cerr << options.scenario->string() << ":0: cannot read the scenario file ("
                      << whyNot << ")\n";
            return 2;
        }
    }
    app::Runtime runtime(options);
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
    try {
        runtime.boot(options.scene);
    } catch (const eng::ContentError& e) {
        std::cerr << "hauler: " << e.what() << "\n";
        return 2;
    }
    double limit = options.runSeconds.value_or(-1);
    for (long frame = 0; limit < 0 || frame * options.dt < limit; ++frame) {
        runtime.frame();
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
    if (!options->headless) {
        std::cerr << "hauler: this build has no window frontend yet; run with --headless\n";
        return 2;
    }
    try {
        return runHeadless(*options);
    } catch (const app::AlreadyRunning& e) {
        std::cerr << "hauler: " << e.what() << "\n";
        return 3;
    } catch (const std::exception& e) {
        std::cerr << "hauler: " << e.what() << "\n";
        return 2;
    }
}
