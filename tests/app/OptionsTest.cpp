// The command line: every option, what a bad one says, and that the last of a repeated
// option wins.
#include "app/Options.h"

#include <gtest/gtest.h>

namespace {

using app::Options;
using app::parseOptions;

// Forwards to parseOptions unchanged. Taking the vector by value lets a test pass a braced list,
// which holds only the options, with no program name in front. A refused command line gives an
// empty optional and its reason in `error`.
std::optional<Options> parse(std::vector<std::string> args, std::string& error) {
    return parseOptions(args, error);
}

TEST(OptionsTest, EveryOptionLands) {
    std::string error;
    // A script and --run are accepted together here, so a time limit doesn't count as a second
    // kind of run.
    auto o = parse({"--headless", "--content", "c", "--data-dir", "d", "--dt", "0.25", "--seed",
                    "42", "--scenario", "s.scn", "--run", "3.5"},
                   error);
    // ASSERT leaves the test at once when parsing failed; the lines below dereference `o`, which
    // an empty optional doesn't allow.
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->headless);
    EXPECT_FALSE(o->autoplay);
    EXPECT_FALSE(o->help);
    EXPECT_EQ(o->contentDir, "c");
    EXPECT_EQ(o->dataDir, "d");
    EXPECT_DOUBLE_EQ(o->dt, 0.25);
    EXPECT_EQ(o->seed, 42u);
    // Comparing the optional with a plain value also checks that it is set, since an empty
    // optional equals no value.
    EXPECT_EQ(o->scenario, std::filesystem::path("s.scn"));
    EXPECT_EQ(o->runSeconds, 3.5);
    // The kinds of run, one at a time.
    o = parse({"--headless", "--autoplay"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->autoplay);
    o = parse({"--headless", "--scene", "playarea 2", "--run", "1"}, error);
    ASSERT_TRUE(o) << error;
    // The scene name holds a space and arrives as one argument, so it must come back whole, not
    // cut at "playarea".
    EXPECT_EQ(o->scene, "playarea 2");
}

// A run is a plain game, a script or the autoplay: options that ask for two are refused
// rather than one of them silently winning.
TEST(OptionsTest, ContradictoryKindsOfRunAreRefused) {
    // The first two rows give the same pair in both orders and expect the same message, so the
    // refusal can't depend on which option came first.
    const struct {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"--autoplay", "--scenario", "s.scn"}, "--autoplay and --scenario exclude each other"},
        {{"--scenario", "s.scn", "--autoplay"}, "--autoplay and --scenario exclude each other"},
        {{"--scene", "MainMenu", "--autoplay"},
         "--scene starts a plain run and cannot go with --autoplay"},
        {{"--scenario", "s.scn", "--scene", "MainMenu"},
         "--scene starts a plain run and cannot go with --scenario"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(parse(c.args, error)) << c.args[0];
        // Only a part of the message has to match here, while BadCommandLinesSayWhatWasExpected
        // compares whole messages.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST(OptionsTest, WindowOptionsLand) {
    std::string error;
    auto o = parse({"--fullscreen", "--size", "800x600", "--no-vsync", "--dt", "0.02"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_FALSE(o->headless);
    EXPECT_TRUE(o->fullscreen);
    EXPECT_EQ(o->width, 800);
    EXPECT_EQ(o->height, 600);
    EXPECT_FALSE(o->vsync);
    // dt has a default of 1/60, so its value alone can't tell whether --dt was on the command
    // line; dtGiven keeps that apart.
    EXPECT_TRUE(o->dtGiven);
    // A second parse starts from the defaults: neither --no-vsync nor the 800x600 size of the
    // first call may carry over.
    o = parse({"--windowed"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_FALSE(o->fullscreen);
    EXPECT_TRUE(o->vsync);
    EXPECT_FALSE(o->dtGiven) << "a window measures its frames unless --dt is given";
    EXPECT_EQ(o->width, 1280);
    EXPECT_EQ(o->height, 720);
}

TEST(OptionsTest, DefaultsWhenNothingIsGiven) {
    std::string error;
    auto o = parse({}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_FALSE(o->headless);
    EXPECT_DOUBLE_EQ(o->dt, 1.0 / 60.0);
    EXPECT_EQ(o->seed, 0u);
    // These three are optionals, so "not given" stays distinct from an empty name or a run of zero
    // seconds.
    EXPECT_FALSE(o->scenario);
    EXPECT_FALSE(o->runSeconds);
    EXPECT_FALSE(o->scene);
    // Compared with the function's own answer rather than a fixed path, so the test doesn't depend
    // on where that folder lies.
    EXPECT_EQ(o->dataDir, app::defaultDataDir());
}

TEST(OptionsTest, HelpBothSpellings) {
    for (const char* h : {"-h", "--help"}) {
        std::string error;
        // Asking for help is a successful parse with a flag set, not an error, so the caller has
        // to look at `help` itself.
        auto o = parse({"--headless", h}, error);
        ASSERT_TRUE(o) << h << ": " << error;
        EXPECT_TRUE(o->help) << h;
    }
}

TEST(OptionsTest, RepeatedOptionLastWins) {
    std::string error;
    // The repeats needn't stand side by side: --dt sits between the two seeds, and seed still ends
    // as 7, not 1.
    auto o = parse(
        {"--seed", "1", "--dt", "0.5", "--seed", "7", "--content", "a", "--content", "b"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->seed, 7u);
    EXPECT_EQ(o->contentDir, "b");
}

TEST(OptionsTest, CheckContentTakesAnOptionalDirectory) {
    std::string error;
    // With no word after it, --check-content falls back on the --content directory, here "c".
    auto alone = parse({"--content", "c", "--check-content"}, error);
    ASSERT_TRUE(alone) << error;
    EXPECT_EQ(alone->checkContent, std::filesystem::path("c"));
    // The word after --check-content is taken as its directory, and the option after that is still
    // read as an option.
    auto given = parse({"--check-content", "elsewhere", "--headless"}, error);
    ASSERT_TRUE(given) << error;
    EXPECT_EQ(given->checkContent, std::filesystem::path("elsewhere"));
    EXPECT_TRUE(given->headless);
    auto none = parse({"--headless"}, error);
    ASSERT_TRUE(none) << error;
    EXPECT_FALSE(none->checkContent);
    // The lower bound itself is accepted; 1e-7, just under it, is refused in the table of bad
    // command lines.
    auto edges = parse({"--dt", "0.000001"}, error);
    ASSERT_TRUE(edges) << error;
    EXPECT_DOUBLE_EQ(edges->dt, 1e-6);
}

TEST(OptionsTest, BadCommandLinesSayWhatWasExpected) {
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    // Near misses matter most here. "nan" compares false with both bounds, so a plain
    // below-or-above check would let it through. "2x" starts with a valid number, yet the whole
    // word must be one. "-0.5" is read as the value of --dt, not as an unknown option. In "32x600"
    // only the width is out of range, so each side is checked. An empty directory gets a different
    // message from a missing one.
    const Case cases[] = {
        {{"--bogus"}, "unknown option \"--bogus\" (see hauler --help)"},
        {{"level1"}, "unknown option \"level1\" (see hauler --help)"},
        {{"--headless", "-x"}, "unknown option \"-x\" (see hauler --help)"},
        {{"--content"}, "--content needs a directory"},
        {{"--data-dir"}, "--data-dir needs a directory"},
        {{"--headless", "--dt"}, "--dt needs a number of seconds"},
        {{"--seed"}, "--seed needs a number"},
        {{"--scenario"}, "--scenario needs a script file"},
        {{"--run"}, "--run needs a number of seconds"},
        {{"--scene"}, "--scene needs a scene name"},
        {{"--scene", ""}, "--scene expects the name of a scene, got \"\""},
        {{"--dt", "0"}, "--dt expects seconds per frame from 0.000001 to 1, got \"0\""},
        {{"--dt", "1.5"}, "--dt expects seconds per frame from 0.000001 to 1, got \"1.5\""},
        {{"--dt", "nan"}, "--dt expects seconds per frame from 0.000001 to 1, got \"nan\""},
        {{"--dt", "1e-7"}, "--dt expects seconds per frame from 0.000001 to 1, got \"1e-7\""},
        {{"--dt", "-0.5"}, "--dt expects seconds per frame from 0.000001 to 1, got \"-0.5\""},
        {{"--data-dir", ""},
         "--data-dir needs a directory, got an empty one (the game would keep no progress)"},
        {{"--check-content", ""}, "--check-content needs a directory, got an empty one"},
        {{"--seed", "-1"}, "--seed expects a non-negative integer, got \"-1\""},
        {{"--seed", "2x"}, "--seed expects a non-negative integer, got \"2x\""},
        {{"--run", "-3"}, "--run expects a non-negative number of seconds, got \"-3\""},
        {{"--run", "inf"}, "--run expects a non-negative number of seconds, got \"inf\""},
        {{"--size"}, "--size needs a size WxH"},
        {{"--size", "800"}, "--size expects WIDTHxHEIGHT, each 64 to 16384 pixels, got \"800\""},
        {{"--size", "800x"}, "--size expects WIDTHxHEIGHT, each 64 to 16384 pixels, got \"800x\""},
        {{"--size", "800x600x2"},
         "--size expects WIDTHxHEIGHT, each 64 to 16384 pixels, got \"800x600x2\""},
        {{"--size", "32x600"},
         "--size expects WIDTHxHEIGHT, each 64 to 16384 pixels, got \"32x600\""},
        {{"--fullscreen", "--windowed"}, "--fullscreen and --windowed exclude each other"},
        // The first bad value in the order given is the one reported.
        {{"--seed", "x", "--dt", "0"}, "--seed expects a non-negative integer, got \"x\""},
        {{"--dt", "0", "--seed", "x"},
         "--dt expects seconds per frame from 0.000001 to 1, got \"0\""},
    };
    for (const Case& c : cases) {
        std::string error;
        auto o = parse(c.args, error);
        EXPECT_FALSE(o) << c.args.front();
        // Whole messages are compared, so rewording one in the parser means changing its row here
        // too.
        EXPECT_EQ(error, c.error) << c.args.front();
    }
}

} // namespace
