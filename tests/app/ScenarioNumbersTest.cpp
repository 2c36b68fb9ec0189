// Numbers in scenario scripts: out of range is a script error naming the line, never a wrap,
// a conversion with no defined result, or a run that does not end.
#include "app/Runtime.h"
#include "app/Scenario.h"
#include "engine/io/Log.h"

#include <gtest/gtest.h>
#include <sstream>

namespace {

struct ScriptCase {
    const char* script;
    int exit;
    // Looked for as a part of the error text, so a case may give just the start or the end of the
    // message.
    const char* message; // "" for a clean run
};

// 4294967297 is 2^32 + 1, which would wrap to 1 in 32 bits and pass unnoticed. 2147483647 is a
// valid integer, so as a frame count it gets past the integer check and is stopped by the frame
// limit instead. The clean cases at the end set a value at the edge of the range and read it back
// on the next line.
const ScriptCase kCases[] = {
    {"frames 99999999999999999999", 2,
     "numbers.scn:2: expected an integer from -2147483648 to 2147483647, got "
     "\"99999999999999999999\""},
    {"frames 2147483647", 2,
     "numbers.scn:2: expected a frame count from 0 to 100000000, got "
     "2147483647"},
    {"frames -1", 2, "numbers.scn:2: expected a frame count from 0 to 100000000"},
    {"run 1e300", 2,
     "numbers.scn:2: expected at most 1.66667e+06 seconds (100000000 frames of 0.0166667 s), "
     "got 1e+300"},
    {"until expect scene Nowhere within 1e300", 2, "numbers.scn:2: expected at most"},
    {"pref set coins int 4294967297", 2,
     "numbers.scn:2: expected an integer from -2147483648 to 2147483647, got \"4294967297\""},
    {"call List sceneManager.SelectedMission 4294967297", 2,
     "numbers.scn:2: expected an integer from -2147483648 to 2147483647, got \"4294967297\""},
    {"set static sceneManager.level 4294967297", 2,
     "an integer from -2147483648 to 2147483647, got number 4294967297"},
    {"pref set coins int 2147483647\nexpect pref coins 2147483647", 0, ""},
    {"pref set coins int -2147483648\nexpect pref coins -2147483648", 0, ""},
    {"set static sceneManager.level 2147483647\nexpect static sceneManager.level 2147483647", 0,
     ""},
};

class ScenarioNumbersTest : public ::testing::TestWithParam<ScriptCase> {
protected:
    void SetUp() override {
        eng::Log::setStderr(false);
        options_.headless = true;
        options_.contentDir = HAULER_TEST_FIXTURES "/flow-first";
    }
    void TearDown() override { eng::Log::setStderr(true); }
    app::Options options_;
};

TEST_P(ScenarioNumbersTest, OutOfRangeIsAScriptErrorNamingTheLine) {
    app::Runtime runtime(options_);
    app::ScenarioInterpreter si(runtime, "numbers.scn");
    std::istringstream script(std::string("boot\n") + GetParam().script);
    std::ostringstream err;
    EXPECT_EQ(si.run(script, err), GetParam().exit) << err.str();
    // An empty string is found in any text, so a clean run needs its own check that nothing was
    // written.
    if (*GetParam().message == '\0') {
        EXPECT_EQ(err.str(), "");
    } else {
        EXPECT_NE(err.str().find(GetParam().message), std::string::npos) << err.str();
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, ScenarioNumbersTest, ::testing::ValuesIn(kCases));

TEST(ScenarioScript, AByteOrderMarkBeforeTheFirstCommandIsSkipped) {
    eng::Log::setStderr(false);
    app::Options options;
    options.headless = true;
    options.contentDir = HAULER_TEST_FIXTURES "/flow-first";
    app::Runtime runtime(options);
    app::ScenarioInterpreter si(runtime, "bom.scn");
    // The literal is split because `b` is a hex digit: joined up, the `b` of "boot" would be read
    // as part of the \xBF escape.
    std::istringstream script("\xEF\xBB\xBF"
                              "boot\nexpect scene LevelList\n");
    std::ostringstream err;
    EXPECT_EQ(si.run(script, err), 0) << err.str();
    // There is no fixture here to restore the process-wide log setting, so the test does it by
    // hand.
    eng::Log::setStderr(true);
}

} // namespace
