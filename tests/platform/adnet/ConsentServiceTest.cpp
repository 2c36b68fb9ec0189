/*
 * Drives the consent service of an `AdNetwork` by hand: a test sets the simulated conditions,
 * calls an update or form method, and moves time with `pump`, which is when the answers arrive.
 * Status and the form on screen can be read straight after the call that changed them, while
 * callbacks wait in the queue, so the order of calls and pumps is part of what is tested. The
 * storage tests build several networks one after another over the same directory to see what
 * survives in `consent.json`, and how it ranks against `adnet.json`.
 */
#include "platform/adnet/ConsentService.h"

#include "platform/adnet/AdNetwork.h"
#include "tests/platform/adnet/TestSupport.h"

#include <gtest/gtest.h>

namespace adnet {
namespace {

// Records the answers of consent calls; "ok" for none, else the error message.
struct Answers {
    // Answers stay in the order of delivery, so one recorder can check the sequence of several
    // calls.
    std::vector<std::string> lines;
    // The returned callback holds a pointer to this object, so the `Answers` must stay alive and
    // in place until the last pump that may deliver to it.
    ConsentService::Callback callback() {
        return [this](std::optional<FormError> error) {
            lines.push_back(error ? error->message : "ok");
        };
    }
    // Empties the record as it returns it, so the next expectation covers just the answers that
    // came in between.
    std::vector<std::string> take() { return std::exchange(lines, {}); }
};

using Lines = std::vector<std::string>;

TEST(ConsentServiceTutorial, RequiredFormIsShownUntilTheUserIsDoneThenConsentIsObtained) {
    AdNetwork net;
    ConsentService& consent = net.consent();
    consent.setFormRequired(true);
    EXPECT_EQ(consent.status(), ConsentStatus::Undetermined);
    EXPECT_FALSE(consent.canRequestAds());

    Answers answers;
    consent.requestInfoUpdate(ConsentRequestParameters{}, answers.callback());
    // The answer is queued rather than given inside the call. It has no delay, so a pump at time
    // 0.0 is enough to deliver it.
    EXPECT_TRUE(answers.lines.empty());
    net.pump(0.0);
    EXPECT_EQ(answers.take(), (Lines{"ok"}));
    EXPECT_EQ(consent.status(), ConsentStatus::Required);

    consent.loadAndShowConsentFormIfRequired(answers.callback());
    // The form is up as soon as the call returns, without a pump.
    EXPECT_EQ(consent.formOnScreen(), ConsentFormKind::Consent);
    net.pump(1.0);
    net.pump(30.0);
    EXPECT_TRUE(answers.lines.empty()); // waits for the user however long

    // Completing the form takes it off the screen and changes the status at once; the callback
    // given to the form call follows with the next pump, here at 30.1.
    EXPECT_TRUE(consent.completeForm());
    EXPECT_FALSE(consent.formOnScreen());
    EXPECT_EQ(consent.status(), ConsentStatus::Obtained);
    EXPECT_TRUE(consent.canRequestAds());
    net.pump(30.1);
    EXPECT_EQ(answers.take(), (Lines{"ok"}));
    // With no form left on screen there is nothing to complete, and the second call says so by
    // returning false.
    EXPECT_FALSE(consent.completeForm());
}

// The form setting counts only while the status is undetermined. With a form required,
// `Undetermined` becomes `Required` and ads stay blocked; `NotRequired` with the same setting
// stays as it is and ads remain allowed.
TEST(ConsentServiceUpdate, ResolvesAnUndeterminedStatusAndKeepsAKnownOne) {
    struct Case {
        ConsentStatus before;
        bool formRequired;
        ConsentStatus after;
        bool canRequestAds;
    };
    const Case cases[] = {
        {ConsentStatus::Undetermined, false, ConsentStatus::NotRequired, true},
        {ConsentStatus::Undetermined, true, ConsentStatus::Required, false},
        {ConsentStatus::Required, false, ConsentStatus::Required, false},
        {ConsentStatus::NotRequired, true, ConsentStatus::NotRequired, true},
        {ConsentStatus::Obtained, true, ConsentStatus::Obtained, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(name(c.before)) + (c.formRequired ? " form" : " no form"));
        // A new network for each row, since a status once resolved would be kept and hide the
        // effect of the next row.
        AdNetwork net;
        net.consent().setStatus(c.before);
        net.consent().setFormRequired(c.formRequired);
        Answers answers;
        net.consent().requestInfoUpdate({}, answers.callback());
        net.pump(0.0);
        EXPECT_EQ(answers.take(), (Lines{"ok"}));
        EXPECT_EQ(net.consent().status(), c.after);
        EXPECT_EQ(net.consent().canRequestAds(), c.canRequestAds);
    }
}

// A failed update must hand over the configured text with its error code, leave the status alone,
// and not count as an answered update for the form call that follows.
TEST(ConsentServiceUpdate, ErrorTextIsReportedAndTheStatusStays) {
    AdNetwork net;
    net.consent().setUpdateError("Network unreachable");
    ConsentRequestParameters parameters;
    parameters.debugSettings.testDeviceHashedIds = {"SIMULATOR",
                                                    "0123456789ABCDEF0123456789ABCDEF"};
    // Starts empty, so the assertion after the pump fails both when the callback never ran and
    // when it reported success.
    std::optional<FormError> error;
    net.consent().requestInfoUpdate(parameters,
                                    [&](std::optional<FormError> result) { error = result; });
    net.pump(0.0);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message, "Network unreachable");
    EXPECT_EQ(error->code, ErrorCode::ConsentUpdateFailed);
    EXPECT_EQ(net.consent().status(), ConsentStatus::Undetermined);
    // The parameters of the request are remembered even though the update failed.
    EXPECT_EQ(net.consent().lastRequestParameters(), parameters);

    // Without an answered update, a form cannot be shown.
    Answers answers;
    net.consent().loadAndShowConsentFormIfRequired(answers.callback());
    net.pump(0.1);
    EXPECT_EQ(answers.take(), (Lines{"Consent information has not been updated in this session."}));
}

// A debug geography overrides the form setting when the simulated device is listed: `Eea` gives
// `Required` although no form is required, and `NotEea` gives `NotRequired` although one is.
// Unlisted, or with `Disabled`, the form setting decides again, as in the last two rows.
TEST(ConsentServiceUpdate, DebugGeographyAppliesOnlyToTheSimulatedTestDevice) {
    struct Case {
        DebugGeography geography;
        bool listed;
        bool formRequired;
        ConsentStatus after;
    };
    const Case cases[] = {
        {DebugGeography::Eea, true, false, ConsentStatus::Required},
        {DebugGeography::NotEea, true, true, ConsentStatus::NotRequired},
        {DebugGeography::Eea, false, false, ConsentStatus::NotRequired},
        {DebugGeography::Disabled, true, true, ConsentStatus::Required},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.geography));
        AdNetwork net;
        net.consent().setFormRequired(c.formRequired);
        ConsentRequestParameters parameters;
        parameters.debugSettings.geography = c.geography;
        if (c.listed) {
            parameters.debugSettings.testDeviceHashedIds = {std::string(kSimulatedDeviceId)};
        }
        // An empty callback is allowed; the update still takes effect in the pump.
        net.consent().requestInfoUpdate(parameters, {});
        net.pump(0.0);
        EXPECT_EQ(net.consent().status(), c.after);
    }
}

// A network without a required form resolves to `NotRequired`, so the form call has nothing to
// show. It still answers through the queue, without an error, and a second pump at the same time
// 0.0 delivers that answer.
TEST(ConsentServiceForm, NotRequiredAnswersAtOnceWithoutAForm) {
    AdNetwork net;
    Answers answers;
    net.consent().requestInfoUpdate({}, {});
    net.pump(0.0);
    net.consent().loadAndShowConsentFormIfRequired(answers.callback());
    EXPECT_FALSE(net.consent().formOnScreen());
    net.pump(0.0);
    EXPECT_EQ(answers.take(), (Lines{"ok"}));
}

TEST(ConsentServiceForm, FormErrorIsReportedAndNoFormAppears) {
    AdNetwork net;
    // `Required` makes the first form call one that would show a form, so the error text is what
    // prevents it.
    net.consent().setStatus(ConsentStatus::Required);
    net.consent().setFormError("Form unavailable");
    Answers answers;
    // The update has to be answered first, or the form call would fail for that reason instead of
    // with the configured text.
    net.consent().requestInfoUpdate({}, {});
    net.pump(0.0);
    net.consent().loadAndShowConsentFormIfRequired(answers.callback());
    // The privacy options form fails with the same text, which gives two equal lines from the two
    // calls.
    net.consent().showPrivacyOptionsForm(answers.callback());
    EXPECT_FALSE(net.consent().formOnScreen());
    net.pump(0.1);
    EXPECT_EQ(answers.take(), (Lines{"Form unavailable", "Form unavailable"}));
    EXPECT_EQ(net.consent().status(), ConsentStatus::Required);
}

TEST(ConsentServiceForm, PrivacyOptionsFormEndsWithObtainedAndOnlyOneFormAtATime) {
    AdNetwork net;
    Answers first;
    Answers second;
    // This form needs neither an earlier update nor a known status: the network is new and still
    // undetermined.
    net.consent().showPrivacyOptionsForm(first.callback());
    EXPECT_EQ(net.consent().formOnScreen(), ConsentFormKind::PrivacyOptions);
    net.consent().showPrivacyOptionsForm(second.callback());
    net.pump(0.0);
    // The refused request gets its error at the next pump and leaves the first form alone, whose
    // callback goes on waiting for the user.
    EXPECT_EQ(second.take(), (Lines{"A consent form is already on screen."}));
    EXPECT_TRUE(first.lines.empty());
    EXPECT_TRUE(net.consent().completeForm());
    net.pump(0.1);
    EXPECT_EQ(first.take(), (Lines{"ok"}));
    EXPECT_EQ(net.consent().status(), ConsentStatus::Obtained);
}

TEST(ConsentServiceStorage, StatusPersistsAcrossInstancesAndResetForgetsIt) {
    test::TempDir dir;
    const auto file = dir.path() / "consent.json";
    {
        // The inner scopes end one network before the next opens the same directory, as separate
        // runs of the game would.
        AdNetwork net(dir.path());
        net.consent().setFormRequired(true);
        net.consent().requestInfoUpdate({}, {});
        net.pump(0.0);
        net.consent().loadAndShowConsentFormIfRequired({});
        // No pump follows, so the stored status must not depend on the form's callback being
        // delivered.
        net.consent().completeForm();
    }
    // Compared byte for byte, including the closing newline, so a change to the stored format
    // shows up here.
    EXPECT_EQ(test::readFile(file), "{\"status\":\"obtained\"}\n");
    {
        AdNetwork net(dir.path());
        EXPECT_EQ(net.consent().status(), ConsentStatus::Obtained);
        EXPECT_TRUE(net.consent().canRequestAds());
        // Resetting acts on both the status in memory and the file, without waiting for a pump.
        net.consent().reset();
        EXPECT_EQ(net.consent().status(), ConsentStatus::Undetermined);
        EXPECT_FALSE(std::filesystem::exists(file));
        // The form requirement set on the first network is not stored, so this update resolves to
        // `NotRequired` instead of asking again.
        net.consent().requestInfoUpdate({}, {});
        net.pump(0.0);
        EXPECT_EQ(net.consent().status(), ConsentStatus::NotRequired);
    }
    {
        AdNetwork net(dir.path());
        // A status that came from an update alone, with no form shown, was stored as well.
        EXPECT_EQ(net.consent().status(), ConsentStatus::NotRequired);
        net.consent().reset();
    }
    AdNetwork net(dir.path());
    EXPECT_EQ(net.consent().status(), ConsentStatus::Undetermined);
    // A missing `consent.json` is the normal state after a reset and must not be reported.
    EXPECT_TRUE(net.problems().empty());
}

// `consentStatus` in `adnet.json` is a starting value, used while nothing is stored. Here it gives
// `Required` first; after `setStatus` has stored `NotRequired`, the next network takes the stored
// value although the settings file still says otherwise.
TEST(ConsentServiceStorage, StoredStatusWinsOverTheSettingsForAFreshInstall) {
    test::TempDir dir;
    test::writeFile(dir.path() / "adnet.json", R"({"consentStatus": "required"})");
    {
        AdNetwork net(dir.path());
        EXPECT_EQ(net.consent().status(), ConsentStatus::Required);
        net.consent().setStatus(ConsentStatus::NotRequired);
    }
    AdNetwork net(dir.path());
    EXPECT_EQ(net.consent().status(), ConsentStatus::NotRequired);
}

TEST(ConsentServiceStorage, BadStoredFileIsReportedAndTheSettingsStatusUsed) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // The expected texts are fragments of the reported line. Valid JSON can be bad too: an unknown
    // word, a document that is no object, and an object without the key, which is reported as "got
    // nothing".
    const Case cases[] = {
        {"{not json", "consent.json: not valid JSON ("},
        {R"({"status": "maybe"})",
         "consent.json: /status: expected one of \"undetermined\", \"not-required\", "
         "\"required\", \"obtained\", got \"maybe\"; using \"obtained\""},
        {R"([1, 2])", "consent.json: /status: expected one of"},
        {R"({})", "got nothing; using \"obtained\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        test::TempDir dir;
        // "obtained" differs from the built-in `Undetermined`, so the status checked below can
        // only come from the settings file.
        test::writeFile(dir.path() / "adnet.json", R"({"consentStatus": "obtained"})");
        test::writeFile(dir.path() / "consent.json", c.text);
        std::vector<std::string> reported;
        AdNetwork net(dir.path(), [&](std::string_view line) { reported.emplace_back(line); });
        EXPECT_EQ(net.consent().status(), ConsentStatus::Obtained);
        ASSERT_EQ(reported.size(), 1u);
        EXPECT_NE(reported[0].find(c.expected), std::string::npos) << reported[0];
        // Position 0 means the line begins with the full path of the file.
        EXPECT_EQ(reported[0].find((dir.path() / "consent.json").string()), 0u) << reported[0];
        // The network keeps the same lines it passed to the reporter.
        EXPECT_EQ(net.problems(), reported);
    }
}

// The obstacle is met twice: once when the network reads its stored status, and again when a new
// one is to be written. Each time gives one line, and the service goes on with the status in
// memory. The inner directory keeps the outer one from being empty, so a plain remove cannot clear
// it away.
TEST(ConsentServiceStorage, UnwritableStoreIsReported) {
    test::TempDir dir;
    // A directory where the file should be makes the rename fail.
    std::filesystem::create_directories(dir.path() / "consent.json" / "blocker");
    std::vector<std::string> reported;
    AdNetwork net(dir.path(), [&](std::string_view line) { reported.emplace_back(line); });
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_NE(reported[0].find("consent.json: is not a regular file; using \"undetermined\""),
              std::string::npos)
        << reported[0];
    // Drops the line from reading, so the count below belongs to the failed write alone.
    reported.clear();
    net.consent().setStatus(ConsentStatus::Obtained);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_NE(reported[0].find("the consent status is not stored"), std::string::npos)
        << reported[0];
    EXPECT_EQ(net.consent().status(), ConsentStatus::Obtained); // kept for this run
}

// Names are matched exactly, so the capitalised "Obtained" is refused although "obtained" is a
// valid word, and an empty string gives no status either.
TEST(ConsentStatusNames, RoundTripAndRejectUnknownWords) {
    for (ConsentStatus status : {ConsentStatus::Undetermined, ConsentStatus::NotRequired,
                                 ConsentStatus::Required, ConsentStatus::Obtained}) {
        EXPECT_EQ(consentStatusFromName(name(status)), status);
    }
    EXPECT_EQ(name(ConsentStatus::NotRequired), "not-required");
    EXPECT_FALSE(consentStatusFromName("Obtained"));
    EXPECT_FALSE(consentStatusFromName(""));
}

} // namespace
} // namespace adnet
