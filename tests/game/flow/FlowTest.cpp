// The flow's behaviour where a scenario cannot reach: a frozen clock before a
// transition or a start-up screen, and the showcase rotation switch (whose
// component lives in a library above this one; a stand-in takes its name).
#include "engine/audio/Audio.h"
#include "engine/io/Log.h"
#include "engine/reflect/Reflect.h"
#include "engine/run/Engine.h"
#include "engine/time/Time.h"
#include "engine/ui/UI.h"
#include "game/flow/FlowTypes.h"
#include "game/flow/MainManager.h"
#include "game/flow/SplashScene.h"
#include "game/flow/sceneManager.h"
#include "game/state/GameState.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>

using namespace hauler::flow;

namespace {

// Answers to the name the menu looks for.
class RotationStandIn : public eng::Component {};

// Each test gets its own temporary content directory and an engine that reads from it and moves
// 0.1 s per frame while the time scale is 1. Scenes are written there as JSON, so the components
// under test are built through the type registry by the names in the scene text.
class FlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::registerEngineTypes();
        registerFlowTypes();
        // The scene text asks for this component by name, so the name must be registered before a
        // scene that uses it is loaded.
        eng::TypeRegistry::global().component<RotationStandIn>("RotateCamers");
        eng::Log::setStderr(false);
        temp_.emplace("hauler-flowtest");
        dir_ = temp_->path();
        std::filesystem::create_directories(dir_ / "scenes");
        std::filesystem::create_directories(dir_ / "audio");
        // Four bytes are enough here: the menu scene only needs a file at the path its ButtonSound
        // names.
        std::ofstream(dir_ / "audio" / "click.wav") << "RIFF";
        eng::EngineConfig config;
        config.contentDir = dir_;
        config.dt = 0.1; // round numbers of seconds per frame
        engine_ = std::make_unique<eng::Engine>(config);
    }
    void TearDown() override {
        // The engine goes before the directory its content path points to.
        engine_.reset();
        temp_.reset();
        eng::Log::setStderr(true);
    }

    eng::Engine& engine() { return *engine_; }

    // Writes the scenes, makes them the build list in this order and loads the first.
    void boot(const std::vector<std::pair<std::string, std::string>>& scenes) {
        // The list must not be empty, because its first name is the scene to load. loadScene only
        // requests the load; the one frame run here carries it out, so a test begins with the
        // first scene already started.
        std::vector<std::string> names;
        for (const auto& [name, json] : scenes) {
            std::ofstream(dir_ / "scenes" / (name + ".json")) << json;
            names.push_back(name);
        }
        engine().setBuildList(names);
        engine().loadScene(names.front());
        engine().runFrame();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine().runFrame();
        }
    }
    // Looks the component up afresh on each call. The reference belongs to an object of the
    // current scene, so it must be fetched again after a scene load. A missing object or component
    // throws, which fails the test instead of dereferencing null.
    template <class T> T& component(const std::string& path) {
        eng::GameObject* go = engine().findByPath(path);
        EXPECT_NE(go, nullptr) << path;
        T* c = go ? go->getComponent<T>() : nullptr;
        if (!c) {
            throw std::runtime_error("no component at " + path);
        }
        return *c;
    }
    // A path that leads to no object counts as inactive, so a false answer doesn't prove that the
    // object exists.
    bool active(const std::string& path) {
        eng::GameObject* go = engine().findByPath(path);
        return go && go->activeInHierarchy();
    }

private:
    std::optional<testsupport::TempDir> temp_;
    std::filesystem::path dir_;
    // Declared last and so destroyed first, which keeps the engine from outliving the directory
    // even without TearDown.
    std::unique_ptr<eng::Engine> engine_;
};

// The Lock under Level1 starts inactive, which leaves the level open to SelectedMission(1). Both
// target scenes hold next to nothing, so nothing in them can set the clock and hide a transition
// that failed to.
const char* kTransitionScene = R"({"objects": [
    {"name": "Manager", "components": [{"type": "sceneManager", "loading": "Loading", "Levels": "Levels"}]},
    {"name": "Loading", "active": false},
    {"name": "Levels", "children": [
        {"name": "Level1", "children": [{"name": "A"}, {"name": "B"}, {"name": "Lock", "active": false}]}
    ]}
]})";
const char* kEmptyScene = R"({"objects": [{"name": "Only"}]})";

TEST_F(FlowTest, EveryTransitionStartsTheNextSceneWithTheClockRunning) {
    // The completion panel stops the clock; whatever the player presses next,
    // the clock is running again before the target scene starts.
    struct Case {
        const char* name;
        std::function<void(sceneManager&)> press;
        const char* target;
    };
    const Case cases[] = {
        {"SelectedMission", [](sceneManager& m) { m.SelectedMission(1); }, "GamePlay"},
        {"sceneselection", [](sceneManager& m) { m.sceneselection(); }, "GamePlay"},
        {"MainMEnuComplete", [](sceneManager& m) { m.MainMEnuComplete(); }, "MainMenu"},
        {"Gotomainmenu", [](sceneManager& m) { m.Gotomainmenu(); }, "MainMenu"},
        {"Inevtory", [](sceneManager& m) { m.Inevtory(); }, "MainMenu"},
        {"playagain", [](sceneManager& m) { m.playagain(); }, "GamePlay"},
    };
    boot({{"Level", kTransitionScene}, {"GamePlay", kEmptyScene}, {"MainMenu", kEmptyScene}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case ended in its target scene, so the level is loaded anew to bring back
        // the manager and an inactive Loading object.
        engine().loadScene("Level");
        frames(1);
        // Frozen only after the scene has started, as it would be by a panel that opens during
        // play.
        eng::Time::setTimeScale(0);
        // Emptied so that the check below can only pass on a name written by this press.
        component<sceneManager>("Manager").scenename.clear();
        c.press(component<sceneManager>("Manager"));
        // Read before another frame runs: the press itself has to restart the clock, not the
        // target scene.
        EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1);
        EXPECT_TRUE(active("Loading"));
        EXPECT_EQ(component<sceneManager>("Manager").scenename, c.target);
        // The press only requests the load. The next frame performs it, and the time scale is
        // checked again after that.
        EXPECT_TRUE(engine().sceneLoadPending());
        frames(1);
        EXPECT_EQ(engine().activeScene().name(), c.target);
        EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1);
    }
}

// The counterpart of the test above: a press that is refused must have no side effect on the
// clock, the pending load or the stored level.
TEST_F(FlowTest, ALockedLevelLeavesAFrozenClockAlone) {
    boot({{"Level", kTransitionScene}, {"GamePlay", kEmptyScene}});
    // The path lookup also finds inactive objects, which is what lets the test switch the lock on.
    engine().findByPath("Levels/Level1/Lock")->setActive(true);
    eng::Time::setTimeScale(0);
    component<sceneManager>("Manager").SelectedMission(1);
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0);
    EXPECT_FALSE(engine().sceneLoadPending());
    EXPECT_EQ(hauler::gameState().flow.level, 0);
}

// The three RotateCamers objects stand in a deliberate order: an inactive one first, then Camera,
// then Second. A search that ignored activity would pick Hidden, and one that took the last match
// would pick Second.
const char* kMenuScene = R"({"objects": [
    {"name": "Menu", "components": [{"type": "MainManager",
        "MainMenuPannel": "Main", "VehicleSelectionPannel": "Vehicles",
        "LevelSelectionPannel": "LevelsPanel", "Canvas_Coliders": "Colliders",
        "SliderHandler": "Slider", "VolumeHandler": "Menu", "ButtonSound": "audio/click.wav"},
        {"type": "AudioSource"}]},
    {"name": "Slider", "components": [{"type": "Slider", "value": 1}]},
    {"name": "Main"}, {"name": "Vehicles", "active": false},
    {"name": "LevelsPanel", "active": false}, {"name": "Colliders", "active": false},
    {"name": "Hidden", "active": false, "components": [{"type": "RotateCamers"}]},
    {"name": "Camera", "components": [{"type": "RotateCamers"}]},
    {"name": "Second", "components": [{"type": "RotateCamers"}]}
]})";

TEST_F(FlowTest, TheMenuRestoresAFrozenClockAndASilencedListener) {
    // An empty scene comes first so that the clock and the volume can be spoiled before the menu
    // starts.
    boot({{"Empty", kEmptyScene}, {"MainMenu", kMenuScene}});
    eng::Time::setTimeScale(0);
    eng::AudioListener::setVolume(0);
    engine().loadScene("MainMenu");
    frames(1);
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1);
    EXPECT_FLOAT_EQ(eng::AudioListener::volume(), 1);
    EXPECT_TRUE(hauler::gameState().services.isInternetChackingStart);
}

TEST_F(FlowTest, TheShowcaseRotationIsTheFirstOnAnActiveObjectSwitchedOnOrOff) {
    boot({{"MainMenu", kMenuScene}});
    // These references stay valid through the test because no other scene is loaded.
    auto& menu = component<MainManager>("Menu");
    auto& first = component<RotationStandIn>("Camera");
    auto& hidden = component<RotationStandIn>("Hidden");
    auto& second = component<RotationStandIn>("Second");

    menu.GenericFun("LevelSelection");
    EXPECT_FALSE(first.enabled());
    EXPECT_TRUE(active("LevelsPanel"));
    EXPECT_TRUE(active("Colliders"));
    // Switched off, it is still the one found.
    menu.GenericFun("BackVehicleSelection");
    EXPECT_TRUE(first.enabled());
    EXPECT_FALSE(active("Colliders"));
    EXPECT_TRUE(active("Vehicles"));
    // The enabled flag is separate from the object's activity, so Hidden still reads as enabled
    // although its object is off.
    EXPECT_TRUE(hidden.enabled());
    EXPECT_TRUE(second.enabled());
    menu.GenericFun("LevelSelection");
    EXPECT_TRUE(hidden.enabled());
    EXPECT_TRUE(second.enabled());

    // With the first one's object gone, the next active one is switched.
    engine().findByPath("Camera")->setActive(false);
    menu.GenericFun("LevelSelection");
    EXPECT_FALSE(second.enabled());
    EXPECT_TRUE(hidden.enabled());
}

TEST_F(FlowTest, AMenuWithoutShowcaseRotationStillSwitchesItsPanels) {
    // Besides having no rotation component, this scene leaves the vehicle panel, slider, volume
    // and sound fields unset, so the panel switch has to work without them.
    boot({{"MainMenu", R"({"objects": [
        {"name": "Menu", "components": [{"type": "MainManager", "MainMenuPannel": "Main",
            "LevelSelectionPannel": "LevelsPanel", "Canvas_Coliders": "Colliders"}]},
        {"name": "Main"}, {"name": "LevelsPanel", "active": false},
        {"name": "Colliders", "active": false}]})"}});
    component<MainManager>("Menu").GenericFun("LevelSelection");
    EXPECT_FALSE(active("Main"));
    EXPECT_TRUE(active("LevelsPanel"));
    EXPECT_TRUE(active("Colliders"));
}

// Splash is saved inactive and Loading active, the reverse of what the first frame must produce,
// so the checks after boot prove that the component set both.
const char* kSplashScene = R"({"objects": [
    {"name": "Loader", "components": [{"type": "SplashScene", "_Loading": "Loading",
        "_SplashScreen": "Splash", "_LoadingText": "Loading/Text", "_sceneName": "MainMenu"}]},
    {"name": "Splash", "active": false},
    {"name": "Loading", "children": [{"name": "Text", "components": [{"type": "Text"}]}]}
]})";

TEST_F(FlowTest, TheSplashStandsStillWhileTheClockIsStopped) {
    // The consent form stops the clock during the splash; the timeline then
    // waits and still shows every message afterwards.
    boot({{"Splash", kSplashScene}, {"MainMenu", kEmptyScene}});
    EXPECT_TRUE(active("Splash"));
    EXPECT_FALSE(active("Loading"));
    frames(50); // 5 s of the 10 s splash
    eng::Time::setTimeScale(0);
    // On a running clock these frames would be 30 s, well past the splash and all the messages, so
    // a timeline that ignored the freeze would already have left this scene.
    frames(300);
    EXPECT_TRUE(active("Splash"));
    EXPECT_EQ(component<eng::Text>("Loading/Text").text, "");
    eng::Time::setTimeScale(1);
    // With the frame from boot, 1 + 50 + 50 = 101 frames have now run with the clock going, just
    // past the 10 s of the splash, and the first message is up.
    frames(50);
    EXPECT_EQ(component<eng::Text>("Loading/Text").text, "Initialize Game.... ");
    std::vector<std::string> shown{component<eng::Text>("Loading/Text").text};
    // One sample per second of game time: the message already shown plus five more must equal the
    // whole list in order, with none skipped or repeated.
    for (int i = 0; i < 5; ++i) {
        frames(10);
        shown.push_back(component<eng::Text>("Loading/Text").text);
    }
    EXPECT_EQ(shown, std::vector<std::string>(SplashScene::kMessages.begin(),
                                              SplashScene::kMessages.end()));
    EXPECT_EQ(engine().activeScene().name(), "Splash");
    // One more second and a frame to spare take the timeline past the last message and through the
    // scene load.
    frames(11);
    EXPECT_EQ(engine().activeScene().name(), "MainMenu");
}

// Running time is counted in three stretches around a freeze: about 2 s, then 5 s, then 6 s in
// total. The sound must return by the second mark and the cover must go between the second and the
// third.
TEST_F(FlowTest, TheLoadingCoverRestartsAStoppedClockAndWaitsInGameTime) {
    boot({{"Empty", kEmptyScene}, {"Cover", R"({"objects": [
              {"name": "Cover", "components": [{"type": "loadingads", "sound": "Sound"}]},
              {"name": "Sound", "active": false}]})"}});
    eng::Time::setTimeScale(0);
    eng::AudioListener::setVolume(0);
    engine().loadScene("Cover");
    frames(1);
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1);
    frames(20);
    eng::Time::setTimeScale(0);
    // These would be 10 s on a running clock, longer than the whole cover lasts, so a wait in real
    // time would show here as restored sound or a vanished cover.
    frames(100);
    EXPECT_FLOAT_EQ(eng::AudioListener::volume(), 0);
    EXPECT_TRUE(active("Cover"));
    eng::Time::setTimeScale(1);
    frames(30);
    EXPECT_FLOAT_EQ(eng::AudioListener::volume(), 1);
    EXPECT_TRUE(active("Cover"));
    frames(10);
    EXPECT_FALSE(active("Cover"));
    EXPECT_TRUE(active("Sound"));
}

} // namespace
