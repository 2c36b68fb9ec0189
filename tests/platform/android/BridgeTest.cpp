/*
 * Runs the Java bridge against a device object held in the test and checks what comes back, what
 * the device records and what is thrown. A class handle is opened from a device and a class name;
 * statics are read or called through it, and it makes objects that take calls of their own. A
 * share goes the whole way: an intent is filled in, startActivity on the current activity takes
 * it, and the device lists it. Failures arrive as BridgeError with a class and a member name. The
 * device is the shared state, so its switches must be set before the call they are meant to
 * affect.
 */
#include "platform/android/Bridge.h"

#include "platform/android/Host.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

// GoogleTest builds a new fixture for each test, so handle counts and share records start at zero
// and a switch set in one test can't reach the next.
class BridgeTest : public ::testing::Test {
protected:
    // A device of its own, as each run has.
    android::Device& device() { return device_; }

private:
    android::Device device_;
};

// How the game reads the device's API level: open the class, read the static, let the handle go.
TEST_F(BridgeTest, ReadsTheApiLevelThroughTheVersionClass) {
    {
        // The handle counts as open from here to the end of the block: 1 inside it, 0 after it.
        android::JavaClass version(device(), "android.os.Build$VERSION");
        EXPECT_EQ(version.getStatic<int>("SDK_INT"), android::Device::kDefaultApiLevel);
        EXPECT_EQ(device().openClassHandles(), 1);
    }
    EXPECT_EQ(device().openClassHandles(), 0);

    // The level is looked up at each read, not fixed when the device is made, so a later
    // setApiLevel shows at once. The temporary class lives until the end of its full expression,
    // long enough for getStatic.
    for (int level : {27, 28, 34}) {
        device().setApiLevel(level);
        EXPECT_EQ(
            android::JavaClass(device(), "android.os.Build$VERSION").getStatic<int>("SDK_INT"),
            level);
    }
}

// Each row is a lookup that must throw. The lambdas run only inside the loop's try, and an empty
// member means that the class itself was not found, so there is no member to report.
TEST_F(BridgeTest, LookupMissesNameTheClassAndMember) {
    struct Case {
        const char* label;
        std::function<void()> attempt;
        std::string className;
        std::string member;
    };
    const Case cases[] = {
        {"unknown class", [this] { android::JavaClass(device(), "android.os.Build$VERSIONS"); },
         "android.os.Build$VERSIONS", ""},
        {"unknown static field",
         [this] { android::JavaClass(device(), "android.os.Build$VERSION").getStatic<int>("SDK"); },
         "android.os.Build$VERSION", "SDK"},
        {"static field of another type",
         [this] {
             // The field exists and reads as an int elsewhere; asked for as a string it must fail,
             // not convert.
             android::JavaClass(device(), "android.os.Build$VERSION")
                 .getStatic<std::string>("SDK_INT");
         },
         "android.os.Build$VERSION", "SDK_INT"},
        {"unknown static method",
         [this] { android::JavaClass(device(), "android.widget.Toast").callStatic("cancelAll"); },
         "android.widget.Toast", "cancelAll"},
        {"static method with wrong arguments",
         [this] {
             // The name alone is not enough: makeText is called elsewhere with an activity, a text
             // and a duration, and these two arguments don't fit that.
             android::JavaClass(device(), "android.widget.Toast").callStatic("makeText", "hi", 0);
         },
         "android.widget.Toast", "makeText"},
        {"unknown instance method",
         [this] {
             android::JavaClass(device(), "android.content.Intent")
                 .newObject()
                 .call("setData", "x");
         },
         "android.content.Intent", "setData"},
        {"instance method with wrong arguments",
         [this] {
             // putExtra takes a string value in the share below; the int 3 must be refused
             // although the method name is right.
             android::JavaClass(device(), "android.content.Intent")
                 .newObject()
                 .call("putExtra", "k", 3);
         },
         "android.content.Intent", "putExtra"},
        {"result of another type",
         [this] {
             // setType returns the intent, which is what makes chaining work, so asking for an int
             // is a mismatch of the result and not of the arguments.
             android::JavaClass(device(), "android.content.Intent")
                 .newObject()
                 .call<int>("setType", "x");
         },
         "android.content.Intent", "setType"},
        {"no such constructor",
         [this] { android::JavaClass(device(), "android.widget.Toast").newObject(); },
         "android.widget.Toast", "<init>"},
        {"static field of the wrong class",
         [this] {
             // SDK_INT is found on the version class, so this row shows that fields are looked up
             // per class and not in one common table.
             android::JavaClass(device(), "android.content.Intent").getStatic<int>("SDK_INT");
         },
         "android.content.Intent", "SDK_INT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        try {
            c.attempt();
            // This records a failure without leaving the loop, so the remaining rows still run;
            // the trace label tells which row failed.
            ADD_FAILURE() << "no BridgeError";
        } catch (const android::BridgeError& e) {
            EXPECT_EQ(e.className(), c.className);
            EXPECT_EQ(e.member(), c.member);
            // The message must name the most specific thing that was missed: "SDK" for the unknown
            // field, but the class name where there is no member.
            const std::string named = c.member.empty() ? c.className : c.member;
            EXPECT_NE(std::string(e.what()).find(named), std::string::npos) << e.what();
        }
    }
    // The temporaries are destroyed as the exception unwinds, and a constructor that throws must
    // not have counted a handle at all. Either kind of leak would leave the count above 0.
    EXPECT_EQ(device().openClassHandles(), 0) << "a failed read still releases its handle";
}

// The handle and the intent are made while the bridge is up, so that use of existing ones can be
// tested apart from opening new ones.
TEST_F(BridgeTest, UnavailableBridgeFailsEveryPath) {
    android::JavaClass version(device(), "android.os.Build$VERSION");
    android::JavaObject intent = android::JavaClass(device(), "android.content.Intent").newObject();

    device().setAvailable(false);
    EXPECT_THROW(android::JavaClass(device(), "android.os.Build$VERSION"), android::BridgeError);
    EXPECT_THROW(version.getStatic<int>("SDK_INT"), android::BridgeError);
    EXPECT_THROW(intent.call("setType", "text/plain"), android::BridgeError);
    // The one open handle is version. The class temporary that made the intent is gone, the intent
    // itself holds no counted handle, and the failed open added none.
    EXPECT_EQ(device().openClassHandles(), 1);

    // The old handle works again without being reopened: an outage makes calls fail but does not
    // invalidate what was already held.
    device().setAvailable(true);
    EXPECT_EQ(version.getStatic<int>("SDK_INT"), android::Device::kDefaultApiLevel);
}

// Copying adds a handle, moving passes one on. The count goes 1 for first, 2 with copy, still 2
// after the move, and back to 1 when the block ends.
TEST_F(BridgeTest, ClassHandlesAreCountedPerCopy) {
    android::JavaClass first(device(), "android.widget.Toast");
    {
        android::JavaClass copy = first;
        android::JavaClass moved = std::move(copy);
        EXPECT_EQ(device().openClassHandles(), 2);
        // Assignment must give up the handle moved already had before it counts the new one;
        // without that the count would be 3.
        moved = first;
        EXPECT_EQ(device().openClassHandles(), 2);
    }
    // Both copy and moved are destroyed by now. The moved-from copy must release nothing, or the
    // count would fall to 0 while first is still open.
    EXPECT_EQ(device().openClassHandles(), 1);
}

TEST_F(BridgeTest, CurrentActivityIsThePlayerActivityOrNull) {
    android::JavaClass player(device(), android::kPlayerClass);
    android::JavaObject activity = player.getStatic<android::JavaObject>("currentActivity");
    ASSERT_TRUE(activity);
    EXPECT_EQ(activity.className(), android::kPlayerClass);

    device().setActivityPresent(false);
    // The field is read again through the same class handle and follows the switch. A missing
    // activity is a null object, not an exception; only a call on it throws.
    android::JavaObject none = player.getStatic<android::JavaObject>("currentActivity");
    EXPECT_FALSE(none);
    try {
        none.call("startActivity",
                  android::JavaClass(device(), "android.content.Intent").newObject());
        ADD_FAILURE() << "a call on null went through";
    } catch (const android::BridgeError& e) {
        // The error names the method that was called on null, so the failing call can be told from
        // the message's Java exception name.
        EXPECT_EQ(e.member(), "startActivity");
        EXPECT_NE(std::string(e.what()).find("NullPointerException"), std::string::npos);
    }
}

TEST_F(BridgeTest, IntentConstantsHaveAndroidsValues) {
    android::JavaClass intent(device(), "android.content.Intent");
    // Spelled out in full, the literals catch a wrong value that a comparison with the host's own
    // constants would let through.
    EXPECT_EQ(intent.getStatic<std::string>("ACTION_SEND"), "android.intent.action.SEND");
    EXPECT_EQ(intent.getStatic<std::string>("EXTRA_SUBJECT"), "android.intent.extra.SUBJECT");
    EXPECT_EQ(intent.getStatic<std::string>("EXTRA_TEXT"), "android.intent.extra.TEXT");
}

// The game's share: a plain-text SEND intent with subject and text, started on the activity.
android::JavaObject shareIntent(const android::Device& device, const std::string& subject,
                                const std::string& text) {
    // One handle serves the constructor and the constants. It is released on return, and the
    // returned intent stays usable without it.
    android::JavaClass intentClass(device, "android.content.Intent");
    android::JavaObject intent = intentClass.newObject();
    intent.call("setAction", intentClass.getStatic<std::string>("ACTION_SEND"));
    intent.call("setType", "text/plain");
    intent.call("putExtra", intentClass.getStatic<std::string>("EXTRA_SUBJECT"), subject);
    intent.call("putExtra", intentClass.getStatic<std::string>("EXTRA_TEXT"), text);
    return intent;
}

// Reads the field anew on each call, so the result follows the device's present activity switch
// and is null when there is none. The class handle is released before the caller gets the object.
android::JavaObject currentActivity(const android::Device& device) {
    return android::JavaClass(device, android::kPlayerClass)
        .getStatic<android::JavaObject>("currentActivity");
}

TEST_F(BridgeTest, StartActivityRecordsTheShareExactly) {
    currentActivity(device()).call("startActivity",
                                   shareIntent(device(), "Hauler", "https://example.test/id=1"));

    const auto shares = device().shares();
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_EQ(shares[0].action, "android.intent.action.SEND");
    EXPECT_EQ(shares[0].type, "text/plain");
    const std::map<std::string, std::string, std::less<>> expected = {
        {"android.intent.extra.SUBJECT", "Hauler"},
        {"android.intent.extra.TEXT", "https://example.test/id=1"}};
    // Comparing the whole map also catches an extra that should not be there, which looking up the
    // two keys would miss.
    EXPECT_EQ(shares[0].extras, expected);

    // Taking hands out each share once, while shares() keeps the full list. After the second start
    // there is 1 fresh share but 2 in all.
    ASSERT_EQ(device().takeNewShares().size(), 1u);
    EXPECT_TRUE(device().takeNewShares().empty());
    currentActivity(device()).call("startActivity", shareIntent(device(), "second", "text"));
    const auto fresh = device().takeNewShares();
    ASSERT_EQ(fresh.size(), 1u);
    EXPECT_EQ(fresh[0].extras.at(std::string(android::kExtraSubject)), "second");
    EXPECT_EQ(device().shares().size(), 2u);
}

TEST_F(BridgeTest, IntentMethodsChainAndALaterExtraReplacesTheValue) {
    android::JavaObject intent = android::JavaClass(device(), "android.content.Intent").newObject();
    // The returned object refers to the same Java intent, so what is set through it, or further
    // down the chain, must show in the original variable.
    android::JavaObject same = intent.call<android::JavaObject>("putExtra", "k", "first");
    same.call<android::JavaObject>("putExtra", "k", "second")
        .call<android::JavaObject>("setType", "text/plain")
        .call("setAction", std::string(android::kActionSend));
    // The original intent is started, not the chain's result; the extra, type and action set
    // through the others reach the record only if all share one object.
    currentActivity(device()).call("startActivity", intent);

    const auto shares = device().shares();
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_EQ(shares[0].extras.size(), 1u);
    EXPECT_EQ(shares[0].extras.at("k"), "second");
}

TEST_F(BridgeTest, StartActivityFailsWhenNothingHandlesTheIntent) {
    struct Case {
        const char* label;
        // A function, so the intent is built inside the loop after the share target switch has
        // been set for the row.
        std::function<android::Value()> intent;
        bool shareTarget;
    };
    const Case cases[] = {
        {"no app accepts shares",
         [this] { return android::Value(shareIntent(device(), "s", "t")); }, false},
        {"not a SEND action",
         [this] {
             // A complete share up to this point; overwriting the action leaves that as the single
             // reason to fail.
             android::JavaObject intent = shareIntent(device(), "s", "t");
             intent.call("setAction", "android.intent.action.VIEW");
             return android::Value(intent);
         },
         true},
        {"no MIME type",
         [this] {
             android::JavaClass intentClass(device(), "android.content.Intent");
             android::JavaObject intent = intentClass.newObject();
             intent.call("setAction", intentClass.getStatic<std::string>("ACTION_SEND"));
             return android::Value(intent);
         },
         true},
        {"null intent", [] { return android::Value(android::JavaObject{}); }, true},
        {"not an intent", [this] { return android::Value(currentActivity(device())); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Only the first row turns the target off. In the others it is present, so the failure
        // must come from the intent.
        device().setShareTargetPresent(c.shareTarget);
        try {
            // invoke takes a ready list of values, which lets one loop pass an intent, a null and
            // an activity alike.
            currentActivity(device()).invoke("startActivity", {c.intent()});
            ADD_FAILURE() << "startActivity succeeded";
        } catch (const android::BridgeError& e) {
            // The error belongs to the activity's class even when the argument is at fault. This
            // also rules out an error thrown while the intent was being built, which would name
            // another class.
            EXPECT_EQ(e.className(), android::kPlayerClass);
            EXPECT_EQ(e.member(), "startActivity");
        }
    }
    EXPECT_TRUE(device().shares().empty());
}

TEST_F(BridgeTest, EachDeviceHasItsOwnSettingsRecordsAndClasses) {
    device().setApiLevel(19);
    device().setActivityPresent(false);
    device().setShareTargetPresent(false);
    // Opened before the bridge goes down, since opening a class afterwards throws.
    android::JavaClass held(device(), "android.widget.Toast");
    device().setAvailable(false);

    // Made after all the switches were changed, so a setting kept globally would show up here as a
    // wrong level or a failed call.
    android::Device other;
    EXPECT_EQ(android::JavaClass(other, "android.os.Build$VERSION").getStatic<int>("SDK_INT"),
              android::Device::kDefaultApiLevel);
    currentActivity(other).call("startActivity", shareIntent(other, "s", "t"));
    EXPECT_EQ(other.shares().size(), 1u);
    EXPECT_EQ(other.openClassHandles(), 0);

    EXPECT_TRUE(device().shares().empty());
    EXPECT_TRUE(device().takeNewShares().empty());
    EXPECT_EQ(device().openClassHandles(), 1) << "the other device's handles are its own";
    EXPECT_THROW(android::JavaClass(device(), "android.os.Build$VERSION"), android::BridgeError);
}

} // namespace
