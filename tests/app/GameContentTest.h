// A fixture for tests that run scenario lines against the game's own content, headless,
// with no data folder: the options to make runtimes from and a script runner.
#pragma once

#include "app/Options.h"
#include "app/Runtime.h"
#include "app/Scenario.h"
#include "engine/io/Log.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>

class GameContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::setStderr(false);
        options_.headless = true;
        options_.contentDir = HAULER_CONTENT_DIR;
        options_.dataDir.clear();
    }
    void TearDown() override { eng::Log::setStderr(true); }

    // Runs the script in the runtime; returns the exit code, the message in `message_`.
    int script(app::Runtime& runtime, const std::string& text) {
        app::ScenarioInterpreter si(runtime, "run.scn");
        std::istringstream in(text);
        std::ostringstream err;
        const int code = si.run(in, err);
        message_ = err.str();
        return code;
    }
    // Runs the script, which must succeed.
    void run(app::Runtime& runtime, const std::string& text) {
        ASSERT_EQ(script(runtime, text), 0) << message_;
    }

    app::Options options_;
    std::string message_;
};
