/*
 * Checks how `adnet.json` becomes a `Settings` value: `readSettings` returns usable settings
 * whatever the file holds and adds a line to the caller's list for each thing it had to ignore or
 * replace. A bad value costs just its own key, while a document that cannot be read as a JSON
 * object costs all of them. The last test goes through `AdNetwork` instead, to see that the values
 * change how initialising, consent and loading behave.
 */
#include "platform/adnet/Settings.h"

#include "platform/adnet/AdNetwork.h"
#include "tests/platform/adnet/TestSupport.h"

#include <gtest/gtest.h>

namespace adnet {
namespace {

// Spells out the defaults one by one, which the later tests refer to. Changing a default means
// changing it here, and also in the messages below that quote it.
TEST(Settings, MissingFileMeansDefaultsAndNoProblem) {
    test::TempDir dir;
    std::vector<std::string> problems;
    Settings settings = readSettings(dir.path() / "adnet.json", problems);
    EXPECT_TRUE(problems.empty());
    EXPECT_TRUE(settings.initOk);
    EXPECT_TRUE(settings.fill);
    EXPECT_DOUBLE_EQ(settings.loadTimeSeconds, 0.5);
    EXPECT_DOUBLE_EQ(settings.initTimeSeconds, 0.5);
    EXPECT_EQ(settings.consentStatus, ConsentStatus::Undetermined);
    EXPECT_EQ(settings.consentError, "");
    EXPECT_EQ(settings.formError, "");
    EXPECT_FALSE(settings.formRequired);
    EXPECT_EQ(settings.adapters, (std::map<std::string, AdapterState>{
                                     {"adnet.SimulatedAdapter", AdapterState::Ready}}));
}

TEST(Settings, EveryKeyIsRead) {
    test::TempDir dir;
    // No value here equals its default, so a key that was not read would show up as a failed
    // expectation.
    test::writeFile(dir.path() / "adnet.json", R"({
        "initOk": false, "fill": false, "loadTimeSeconds": 2, "initTimeSeconds": 0.25,
        "consentStatus": "required", "consentError": "offline", "formError": "broken",
        "formRequired": true, "adapters": {"a/b": "not-ready"}
    })");
    std::vector<std::string> problems;
    Settings settings = readSettings(dir.path() / "adnet.json", problems);
    // The streamed message is evaluated only when the check fails, so `front()` is not called on
    // an empty list.
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_FALSE(settings.initOk);
    EXPECT_FALSE(settings.fill);
    EXPECT_DOUBLE_EQ(settings.loadTimeSeconds, 2.0);
    EXPECT_DOUBLE_EQ(settings.initTimeSeconds, 0.25);
    EXPECT_EQ(settings.consentStatus, ConsentStatus::Required);
    EXPECT_EQ(settings.consentError, "offline");
    EXPECT_EQ(settings.formError, "broken");
    EXPECT_TRUE(settings.formRequired);
    // The adapters in the file replace the default one instead of being added to it.
    EXPECT_EQ(settings.adapters,
              (std::map<std::string, AdapterState>{{"a/b", AdapterState::NotReady}}));
}

TEST(Settings, EachBadValueIsReportedWithFileKeyAndExpectationAndItsDefaultKept) {
    struct Case {
        std::string json;
        std::string message; // after "<file>: "
    };
    // Types are strict: 1 and 0 are not booleans, null is not a missing key, and names are
    // case-sensitive. A negative time has the right type but is out of range. An unknown key has
    // no default to fall back on and is ignored, with the known keys listed to help spot a typing
    // error. A document that is no object has no key to name, so its message starts without one.
    const Case cases[] = {
        {R"({"initOk": "yes"})", "/initOk: expected true or false, got \"yes\"; using the "
                                 "default true"},
        {R"({"fill": 1})", "/fill: expected true or false, got 1; using the default true"},
        {R"({"loadTimeSeconds": "fast"})",
         "/loadTimeSeconds: expected a number of seconds >= 0, got \"fast\"; using the default "
         "0.5"},
        {R"({"initTimeSeconds": -1})",
         "/initTimeSeconds: expected a number of seconds >= 0, got -1; using the default 0.5"},
        {R"({"consentStatus": "Obtained"})",
         "/consentStatus: expected one of \"undetermined\", \"not-required\", \"required\", "
         "\"obtained\", got \"Obtained\"; using the default \"undetermined\""},
        {R"({"consentError": null})",
         "/consentError: expected a string, got null; using the default \"\""},
        {R"({"formError": ["x"]})",
         "/formError: expected a string, got [\"x\"]; using the default \"\""},
        {R"({"formRequired": 0})",
         "/formRequired: expected true or false, got 0; using the default false"},
        {R"({"adapters": ["a"]})",
         "/adapters: expected an object of adapter name -> \"ready\" or \"not-ready\", got "
         "[\"a\"]; using the default adapters"},
        {R"({"loadTime": 1})",
         "/loadTime: unknown key (known keys: adapters, consentError, consentStatus, fill, "
         "formError, formRequired, initOk, initTimeSeconds, loadTimeSeconds); ignored"},
        {R"([true])", "expected a JSON object, got [true]; using the defaults"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        test::TempDir dir;
        const auto file = dir.path() / "adnet.json";
        test::writeFile(file, c.json);
        std::vector<std::string> problems;
        Settings settings = readSettings(file, problems);
        ASSERT_EQ(problems.size(), 1u);
        // Compared as a whole, so the path, the key, the expectation and the fallback are all
        // fixed by this check.
        EXPECT_EQ(problems[0], file.string() + ": " + c.message);
        // A default-constructed `Settings` holds the same defaults that a bad value falls back to.
        const Settings defaults;
        EXPECT_EQ(settings.initOk, defaults.initOk);
        EXPECT_EQ(settings.fill, defaults.fill);
        EXPECT_EQ(settings.loadTimeSeconds, defaults.loadTimeSeconds);
        EXPECT_EQ(settings.consentStatus, defaults.consentStatus);
        EXPECT_EQ(settings.adapters, defaults.adapters);
    }
}

// Adapters are judged entry by entry: "good" is kept, "bad" is left out, and the default adapter
// does not come back, because the object itself was valid.
TEST(Settings, GoodKeysBesideABadOneStillApply) {
    test::TempDir dir;
    test::writeFile(dir.path() / "adnet.json",
                    R"({"fill": false, "loadTimeSeconds": "slow", "adapters":
                        {"good": "ready", "bad": true}})");
    std::vector<std::string> problems;
    Settings settings = readSettings(dir.path() / "adnet.json", problems);
    EXPECT_FALSE(settings.fill);
    EXPECT_DOUBLE_EQ(settings.loadTimeSeconds, 0.5);
    EXPECT_EQ(settings.adapters,
              (std::map<std::string, AdapterState>{{"good", AdapterState::Ready}}));
    ASSERT_EQ(problems.size(), 2u);
    // The adapter's line comes first although `loadTimeSeconds` stands earlier in the text, so
    // problems do not follow the order of the file.
    EXPECT_NE(problems[0].find("/adapters/bad: expected \"ready\" or \"not-ready\", got true; "
                               "using nothing: adapter left out"),
              std::string::npos)
        << problems[0];
    EXPECT_NE(problems[1].find("/loadTimeSeconds"), std::string::npos) << problems[1];
}

TEST(Settings, MalformedJsonIsReportedWithItsPositionAndAllDefaultsUsed) {
    test::TempDir dir;
    const auto file = dir.path() / "adnet.json";
    test::writeFile(file, "{\"fill\": false,\n \"initOk\": }");
    std::vector<std::string> problems;
    Settings settings = readSettings(file, problems);
    EXPECT_TRUE(settings.fill);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].rfind(file.string() + ": not valid JSON (", 0), 0u) << problems[0];
    EXPECT_NE(problems[0].find("line 2"), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find("; using the defaults"), std::string::npos) << problems[0];
}

TEST(Settings, FileThatCannotBeReadIsReported) {
    test::TempDir dir;
    const auto file = dir.path() / "adnet.json";
    // A directory at this path exists but cannot be read as a file, which is reported, unlike a
    // missing file.
    std::filesystem::create_directories(file);
    std::vector<std::string> problems;
    Settings settings = readSettings(file, problems);
    EXPECT_TRUE(settings.initOk);
    EXPECT_EQ(problems, (std::vector<std::string>{file.string() +
                                                  ": is not a regular file; using the defaults"}));
}

TEST(Settings, NetworkBehavesAsItsDataDirectorySays) {
    test::TempDir dir;
    test::writeFile(dir.path() / "adnet.json",
                    R"({"fill": false, "loadTimeSeconds": 1.5, "initTimeSeconds": 0,
                        "consentStatus": "obtained", "bogus": 1})");
    std::vector<std::string> reported;
    AdNetwork net(dir.path(), [&](std::string_view line) { reported.emplace_back(line); });
    // The unknown key gives the single line; the valid keys beside it still apply, as the status
    // below shows.
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_NE(reported[0].find("/bogus: unknown key"), std::string::npos);
    EXPECT_EQ(net.consent().status(), ConsentStatus::Obtained);

    // An initialising time of 0 lets the pump at 0.0 finish it, with no callback given.
    net.initialize({});
    net.pump(0.0);
    ASSERT_TRUE(net.isInitialized());
    std::optional<AdError> error;
    net.loadAd(AdFormat::Interstitial, "unit", {},
               [&](std::shared_ptr<FullScreenAd>, std::optional<AdError> e) { error = e; });
    // The load began at 0.0 and takes 1.5 seconds, so nothing has arrived at 1.49. Having no ad to
    // offer does not shorten the wait: the error comes at 1.5, when an ad would have.
    net.pump(1.49);
    EXPECT_FALSE(error);
    net.pump(1.5);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, ErrorCode::NoFill);
}

} // namespace
} // namespace adnet
