// Two runs of the game, one after the other, in one process: whatever the first run did to the
// game state, the second starts with every class-wide field at its starting value.
#include "game/state/GameState.h"

#include "app/Runtime.h"
#include "app/Scenario.h"
#include "engine/io/Log.h"
#include "engine/reflect/Reflect.h"
#include "game/ads/AdsController.h"
#include "game/services/FirebaseHandler.h"
#include "game/services/InternetManagerController.h"
#include "game/services/ResolutionScaler.h"
#include "tests/app/GameContentTest.h"

#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace hauler::ads;
using namespace hauler::services;

namespace {

struct StaticCase {
    const char* field;   // Type.field as scripts name it
    const char* start;   // its value when a run starts
    const char* changed; // a value the first run leaves behind
};

// Class-wide fields with their starting values and a value to leave behind.
const std::vector<StaticCase> kStatics = {
    {"sceneManager.level", "0", "7"},
    {"sceneManager.NextLevelHandle", "false", "true"},
    {"sceneManager.InventoryHandle", "false", "true"},
    {"sceneManager.mute", "false", "true"},
    {"changetruck.trucknum", "0", "2"},
    {"levelndscript.totalenemy", "0", "5"},
    {"levelndscript.killedenemy", "0", "3"},
    {"playarealockmanager.unlock", "0", "4"},
    {"gameover.flag", "true", "false"},
    {"InternetManagerController.isInternetChackingStart", "false", "true"},
    {"MirrorReflection.s_InsideRendering", "false", "true"},
    {"AdsController.isAnyAdShowing", "false", "true"},
    {"AdsController.isSpecialCaseAppOpendoesnotplay", "false", "true"},
    {"AdsController._isInitialized", "none", "true"},
    // A script word in double quotes keeps the JSON's own quotes escaped.
    {"AdsController.TestDeviceIds", R"("[\"SIMULATOR\",\"6D2E0C4A9B1F47E38A5C0D9E2F71B46C\"]")",
     R"("[\"SIMULATOR\"]")"},
};

// Every class-wide field the registry knows, as JSON, by "Type.field".
std::map<std::string, eng::Json> classWideFields() {
    std::map<std::string, eng::Json> out;
    for (const eng::TypeInfo* type : eng::TypeRegistry::global().types()) {
        for (const eng::StaticInfo& field : type->statics) {
            out[type->name + "." + field.name] = field.write();
        }
    }
    return out;
}

class GameStateTest : public GameContentTest {
protected:
    static std::string expectAll(const char* StaticCase::*value) {
        std::string text;
        for (const StaticCase& c : kStatics) {
            text += "expect static " + std::string(c.field) + " " + c.*value + "\n";
        }
        return text;
    }
};

TEST_F(GameStateTest, TheSecondRunStartsWithTheStartingValues) {
    std::map<std::string, eng::Json> atStart;
    {
        app::Runtime first(options_);
        atStart = classWideFields();
        ASSERT_EQ(script(first, expectAll(&StaticCase::start)), 0) << message_;
        // The game itself writes its state: the ad service registers itself, and the menu
        // switches the connectivity checks on.
        ASSERT_EQ(script(first, "boot\nrun 3\nload MainMenu\nframes 2\n"
                                "expect static InternetManagerController.isInternetChackingStart "
                                "true\n"),
                  0)
            << message_;
        EXPECT_TRUE(hauler::gameState().ads._instance);
        std::string writes;
        for (const StaticCase& c : kStatics) {
            writes += "set static " + std::string(c.field) + " " + c.changed + "\n";
        }
        ASSERT_EQ(script(first, writes + expectAll(&StaticCase::changed)), 0) << message_;
        EXPECT_NE(classWideFields(), atStart);
        first.engine().setTimeScale(0, "GameStateTest");
    }
    app::Runtime second(options_);
    EXPECT_FALSE(hauler::gameState().ads._instance) << "the first run's service is not known";
    EXPECT_FALSE(hauler::gameState().services.Instance);
    EXPECT_FALSE(hauler::gameState().services.resolutionScaler);
    EXPECT_FALSE(hauler::gameState().services.firebaseHandler);
    EXPECT_EQ(classWideFields(), atStart) << "every class-wide field the registry knows";
    EXPECT_EQ(script(second, expectAll(&StaticCase::start) + "expect timescale 1\n"), 0)
        << message_;
    EXPECT_FALSE(second.engine().lastTimeScaleWrite());
}

// The table above is the whole list: a class-wide field added to the registry without a
// starting value here fails this test.
TEST_F(GameStateTest, TheTableCoversEveryRegisteredClassWideField) {
    app::Runtime runtime(options_);
    // The single-instance references, checked one by one in the test above.
    std::set<std::string> listed = {"AdsController._instance", "InternetManagerController.Instance",
                                    "ResolutionScaler.instance", "FirebaseHandler.instance"};
    for (const StaticCase& c : kStatics) {
        listed.insert(c.field);
    }
    std::set<std::string> registered;
    for (const auto& [field, value] : classWideFields()) {
        registered.insert(field);
    }
    EXPECT_EQ(registered, listed);
}

} // namespace
