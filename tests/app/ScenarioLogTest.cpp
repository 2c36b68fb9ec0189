// `expect log` reads the log capture in order, and keeps its place when the capture drops
// old lines under it.
#include "app/Runtime.h"
#include "app/Scenario.h"
#include "engine/io/Log.h"

#include <gtest/gtest.h>
#include <sstream>

namespace {

class ScenarioLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::setStderr(false);
        eng::Log::clearLines();
        options_.headless = true;
        options_.contentDir = HAULER_TEST_FIXTURES "/basic";
    }
    void TearDown() override {
        eng::Log::setCapacity(eng::Log::kDefaultCapacity);
        eng::Log::clearLines();
        eng::Log::setStderr(true);
    }
    // Runs one script line; returns the exit code and leaves the message in `message_`.
    int line(app::ScenarioInterpreter& si, const std::string& text) {
        std::istringstream script(text);
        std::ostringstream err;
        int code = si.run(script, err);
        message_ = err.str();
        return code;
    }
    app::Options options_;
    std::string message_;
};

TEST_F(ScenarioLogTest, ReadsOnPastMatchedLinesAndAcrossDroppedOnes) {
    app::Runtime runtime(options_);
    app::ScenarioInterpreter si(runtime, "log.scn");
    eng::Log::setCapacity(3);
    eng::Log::info("alpha");
    eng::Log::info("beta");
    EXPECT_EQ(line(si, "expect log alpha"), 0) << message_;
    EXPECT_EQ(line(si, "expect log alpha"), 1) << "a matched line is read once";

    // beta (unread) and everything before it drop out of the three-line capture.
    for (const char* text : {"gamma", "delta", "epsilon", "zeta"}) {
        eng::Log::info(text);
    }
    EXPECT_EQ(line(si, "expect log beta"), 1);
    EXPECT_NE(message_.find("last line: \"zeta\""), std::string::npos) << message_;
    // Reading resumes at the oldest line kept, not at a stale place in the capture.
    EXPECT_EQ(line(si, "expect log delta"), 0) << message_;
    EXPECT_EQ(line(si, "expect log epsilon"), 0) << message_;
    EXPECT_EQ(line(si, "expect log delta"), 1) << "lines before the last match stay read";
    EXPECT_EQ(line(si, "expect no-log epsilon"), 0) << message_;
    EXPECT_EQ(line(si, "expect log zeta"), 0) << message_;

    eng::Log::error("eta");
    EXPECT_EQ(line(si, "expect log eta"), 1) << "an error line is not an info line";
    EXPECT_EQ(line(si, "expect log-error eta"), 0) << message_;
}

} // namespace
