/*
 * Drives the C++ bridge to Java classes against a host that stands in for the device. A test sets
 * the device's state through the host functions, opens a class with JavaClass, reads statics or
 * calls methods on objects, then compares what came back with what the host recorded. That state
 * is shared by the whole process, so the fixture resets it around a test. Lookups and calls that
 * fail surface as BridgeError, which carries the class and member names the assertions check.
 */
#include "platform/android/Bridge.h"

#include "platform/android/Host.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

class BridgeTest : public ::testing::Test {
protected:
    // Needed before the body as well as after it: the host is reached through free functions, so
    // an earlier test, from another fixture too, could have left an activity missing or shares
    // recorded.
    void SetUp() override { android::host::reset(); }
    // Runs after the body has returned, so handles held by the test's local variables are already
    // released when the host is reset.
    void TearDown() override { android::host::reset(); }
};

// How the game reads the device's API level: open the class, read the static, let the handle go.
TEST_F(BridgeTest, ReadsTheApiLevelThroughTheVersionClass) {
    {
        // The inner block exists for its closing brace: the destructor of version runs there,
        // taking the count from 1 to 0.
        android::JavaClass version("android.os.Build$VERSION");
        EXPECT_EQ(version.getStatic<int>("SDK_INT"), android::host::kDefaultApiLevel);
        EXPECT_EQ(android::host::openClassHandles(), 1);
    }
    EXPECT_EQ(android::host::openClassHandles(), 0);

    for (int level : {27, 28, 34}) {
        android::host::setApiLevel(level);
        // A new class is opened after the level changes, and the temporary gives its handle back
        // at the end of the statement.
        EXPECT_EQ(android::JavaClass("android.os.Build$VERSION").getStatic<int>("SDK_INT"), level);
    }
}

TEST_F(BridgeTest, LookupMissesNameTheClassAndMember) {
    struct Case {
        const char* label;
        // Held as a callable so that the throw happens inside the try block below and not while
        // the table is being built.
        std::function<void()> attempt;
        std::string className;
        // Empty when the class itself is not found; a missing constructor is reported under the
        // name <init>.
        std::string member;
    };
    const Case cases[] = {
        {"unknown class", [] { android::JavaClass("android.os.Build$VERSIONS"); },
         "android.os.Build$VERSIONS", ""},
        {"unknown static field",
         [] { android::JavaClass("android.os.Build$VERSION").getStatic<int>("SDK"); },
         "android.os.Build$VERSION", "SDK"},
        {"static field of another type",
         [] { android::JavaClass("android.os.Build$VERSION").getStatic<std::string>("SDK_INT"); },
         "android.os.Build$VERSION", "SDK_INT"},
        {"unknown static method",
         [] { android::JavaClass("android.widget.Toast").callStatic("cancelAll"); },
         "android.widget.Toast", "cancelAll"},
        {"static method with wrong arguments",
         [] { android::JavaClass("android.widget.Toast").callStatic("makeText", "hi", 0); },
         "android.widget.Toast", "makeText"},
        {"unknown instance method",
         [] { android::JavaClass("android.content.Intent").newObject().call("setData", "x"); },
         "android.content.Intent", "setData"},
        {"instance method with wrong arguments",
         [] { android::JavaClass("android.content.Intent").newObject().call("putExtra", "k", 3); },
         "android.content.Intent", "putExtra"},
        {"result of another type",
         [] { android::JavaClass("android.content.Intent").newObject().call<int>("setType", "x"); },
         "android.content.Intent", "setType"},
        {"no such constructor", [] { android::JavaClass("android.widget.Toast").newObject(); },
         "android.widget.Toast", "<init>"},
        {"static field of the wrong class",
         [] { android::JavaClass("android.content.Intent").getStatic<int>("SDK_INT"); },
         "android.content.Intent", "SDK_INT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // EXPECT_THROW would check the type alone; the catch block is there to read the names out
        // of the exception.
        try {
            c.attempt();
            ADD_FAILURE() << "no BridgeError";
        } catch (const android::BridgeError& e) {
            EXPECT_EQ(e.className(), c.className);
            EXPECT_EQ(e.member(), c.member);
            // The message must name the most specific thing that failed: for the first case the
            // class, for the others the member, such as SDK or makeText.
            const std::string named = c.member.empty() ? c.className : c.member;
            EXPECT_NE(std::string(e.what()).find(named), std::string::npos) << e.what();
        }
    }
    // Nine of the ten cases open a class before they fail, so this shows that unwinding destroys
    // the temporaries and gives their handles back.
    EXPECT_EQ(android::host::openClassHandles(), 0) << "a failed read still releases its handle";
}

TEST_F(BridgeTest, UnavailableBridgeFailsEveryPath) {
    // Both are obtained while the bridge still works, so the later throws come from the read and
    // the call themselves, not from opening a class.
    android::JavaClass version("android.os.Build$VERSION");
    android::JavaObject intent = android::JavaClass("android.content.Intent").newObject();

    android::host::setAvailable(false);
    EXPECT_THROW(android::JavaClass("android.os.Build$VERSION"), android::BridgeError);
    EXPECT_THROW(version.getStatic<int>("SDK_INT"), android::BridgeError);
    EXPECT_THROW(intent.call("setType", "text/plain"), android::BridgeError);
    // The one handle is version's. The temporary class that made the intent was released at the
    // end of its statement, the failed open added none, and an object does not count as a class
    // handle.
    EXPECT_EQ(android::host::openClassHandles(), 1);

    android::host::setAvailable(true);
    // The handle opened before the outage works again without being reopened.
    EXPECT_EQ(version.getStatic<int>("SDK_INT"), android::host::kDefaultApiLevel);
}

TEST_F(BridgeTest, ClassHandlesAreCountedPerCopy) {
    android::JavaClass first("android.widget.Toast");
    {
        android::JavaClass copy = first;
        // A move passes the handle on: first and moved hold one each, and copy no longer counts,
        // which keeps the total at 2.
        android::JavaClass moved = std::move(copy);
        EXPECT_EQ(android::host::openClassHandles(), 2);
        // Assignment gives up the handle moved already had and takes one for the new copy: 2 - 1 +
        // 1 = 2. A total of 3 would mean the old one leaked.
        moved = first;
        EXPECT_EQ(android::host::openClassHandles(), 2);
    }
    EXPECT_EQ(android::host::openClassHandles(), 1);
}

TEST_F(BridgeTest, CurrentActivityIsThePlayerActivityOrNull) {
    android::JavaClass player(android::kPlayerClass);
    android::JavaObject activity = player.getStatic<android::JavaObject>("currentActivity");
    // A JavaObject converts to false when it is null; the assertion stops here because the next
    // line calls into the object.
    ASSERT_TRUE(activity);
    EXPECT_EQ(activity.className(), android::kPlayerClass);

    android::host::setActivityPresent(false);
    // The static is read anew through the class handle opened earlier, so the change shows without
    // reopening the class.
    android::JavaObject none = player.getStatic<android::JavaObject>("currentActivity");
    EXPECT_FALSE(none);
    try {
        // The argument is a valid intent, which leaves the null receiver as the reason for the
        // failure. The error still names the method that was asked for.
        none.call("startActivity", android::JavaClass("android.content.Intent").newObject());
        ADD_FAILURE() << "a call on null went through";
    } catch (const android::BridgeError& e) {
        EXPECT_EQ(e.member(), "startActivity");
        EXPECT_NE(std::string(e.what()).find("NullPointerException"), std::string::npos);
    }
}

TEST_F(BridgeTest, IntentConstantsHaveAndroidsValues) {
    android::JavaClass intent("android.content.Intent");
    EXPECT_EQ(intent.getStatic<std::string>("ACTION_SEND"), "android.intent.action.SEND");
    EXPECT_EQ(intent.getStatic<std::string>("EXTRA_SUBJECT"), "android.intent.extra.SUBJECT");
    EXPECT_EQ(intent.getStatic<std::string>("EXTRA_TEXT"), "android.intent.extra.TEXT");
}

// The game's share: a plain-text SEND intent with subject and text, started on the activity.
android::JavaObject shareIntent(const std::string& subject, const std::string& text) {
    // One handle serves the constructor and the three constant reads. It is released on return,
    // while the intent made from it stays usable by the caller.
    android::JavaClass intentClass("android.content.Intent");
    android::JavaObject intent = intentClass.newObject();
    intent.call("setAction", intentClass.getStatic<std::string>("ACTION_SEND"));
    intent.call("setType", "text/plain");
    intent.call("putExtra", intentClass.getStatic<std::string>("EXTRA_SUBJECT"), subject);
    intent.call("putExtra", intentClass.getStatic<std::string>("EXTRA_TEXT"), text);
    return intent;
}

// Looks the activity up afresh on each call, so it follows setActivityPresent; without an activity
// the result is null and calling a method on it throws.
android::JavaObject currentActivity() {
    return android::JavaClass(android::kPlayerClass)
        .getStatic<android::JavaObject>("currentActivity");
}

TEST_F(BridgeTest, StartActivityRecordsTheShareExactly) {
    currentActivity().call("startActivity", shareIntent("Hauler", "https://example.test/id=1"));

    const auto shares = android::host::shares();
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_EQ(shares[0].action, "android.intent.action.SEND");
    EXPECT_EQ(shares[0].type, "text/plain");
    // The comparator is spelled out because two maps can be compared with == only when their types
    // are identical.
    const std::map<std::string, std::string, std::less<>> expected = {
        {"android.intent.extra.SUBJECT", "Hauler"},
        {"android.intent.extra.TEXT", "https://example.test/id=1"}};
    EXPECT_EQ(shares[0].extras, expected);

    // Taking consumes: the first call returns the share, the second finds nothing. shares() keeps
    // the full record, so after the second share it holds 2 while the next take returns 1.
    ASSERT_EQ(android::host::takeNewShares().size(), 1u);
    EXPECT_TRUE(android::host::takeNewShares().empty());
    currentActivity().call("startActivity", shareIntent("second", "text"));
    const auto fresh = android::host::takeNewShares();
    ASSERT_EQ(fresh.size(), 1u);
    // at() takes a std::string key here, so the constant is converted explicitly.
    EXPECT_EQ(fresh[0].extras.at(std::string(android::kExtraSubject)), "second");
    EXPECT_EQ(android::host::shares().size(), 2u);
}

TEST_F(BridgeTest, IntentMethodsChainAndALaterExtraReplacesTheValue) {
    android::JavaObject intent = android::JavaClass("android.content.Intent").newObject();
    // The setter returns the intent it was called on. The later changes go through same and the
    // chained results, yet intent is what gets started, so the test fails if any of them were a
    // separate copy.
    android::JavaObject same = intent.call<android::JavaObject>("putExtra", "k", "first");
    same.call<android::JavaObject>("putExtra", "k", "second")
        .call<android::JavaObject>("setType", "text/plain")
        .call("setAction", std::string(android::kActionSend));
    currentActivity().call("startActivity", intent);

    const auto shares = android::host::shares();
    ASSERT_EQ(shares.size(), 1u);
    // One entry, not two: the second putExtra with key k overwrote the first.
    EXPECT_EQ(shares[0].extras.size(), 1u);
    EXPECT_EQ(shares[0].extras.at("k"), "second");
}

TEST_F(BridgeTest, StartActivityFailsWhenNothingHandlesTheIntent) {
    struct Case {
        const char* label;
        // Returns a Value, the general argument type, so that the table can also hold a null
        // object and an object that is no intent.
        std::function<android::Value()> intent;
        bool shareTarget;
    };
    const Case cases[] = {
        {"no app accepts shares", [] { return android::Value(shareIntent("s", "t")); }, false},
        {"not a SEND action",
         [] {
             android::JavaObject intent = shareIntent("s", "t");
             // Replaces the SEND action set by shareIntent and leaves the type and extras, so the
             // action alone is wrong.
             intent.call("setAction", "android.intent.action.VIEW");
             return android::Value(intent);
         },
         true},
        {"no MIME type",
         [] {
             // Built by hand because shareIntent would set a type; a share target is present, so
             // the missing type is what fails.
             android::JavaClass intentClass("android.content.Intent");
             android::JavaObject intent = intentClass.newObject();
             intent.call("setAction", intentClass.getStatic<std::string>("ACTION_SEND"));
             return android::Value(intent);
         },
         true},
        {"null intent", [] { return android::Value(android::JavaObject{}); }, true},
        {"not an intent", [] { return android::Value(currentActivity()); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Set anew for each case, since the first one switches the share target off and the others
        // need it on.
        android::host::setShareTargetPresent(c.shareTarget);
        try {
            // invoke takes a ready list of Values. The intent is built inside the try as well, but
            // an error from building it would name the Intent class and fail the className check
            // below.
            currentActivity().invoke("startActivity", {c.intent()});
            ADD_FAILURE() << "startActivity succeeded";
        } catch (const android::BridgeError& e) {
            EXPECT_EQ(e.className(), android::kPlayerClass);
            EXPECT_EQ(e.member(), "startActivity");
        }
    }
    EXPECT_TRUE(android::host::shares().empty());
}

TEST_F(BridgeTest, ResetRestoresAFreshDevice) {
    // All four settings are moved away from their defaults. The API level is checked directly; the
    // other three are proved by one share, which needs the bridge, the activity and the share
    // target.
    android::host::setApiLevel(19);
    android::host::setActivityPresent(false);
    android::host::setShareTargetPresent(false);
    android::host::setAvailable(false);
    android::host::reset();

    EXPECT_EQ(android::JavaClass("android.os.Build$VERSION").getStatic<int>("SDK_INT"),
              android::host::kDefaultApiLevel);
    currentActivity().call("startActivity", shareIntent("s", "t"));
    EXPECT_EQ(android::host::shares().size(), 1u);
    // The share has not been taken yet, so the empty takeNewShares below shows that reset drops
    // unread shares along with the record.
    android::host::reset();
    EXPECT_TRUE(android::host::shares().empty());
    EXPECT_TRUE(android::host::takeNewShares().empty());
}

} // namespace
