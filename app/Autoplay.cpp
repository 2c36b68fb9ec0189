#include "app/Autoplay.h"

#include "engine/core/GameObject.h"
#include "engine/io/PrefStore.h"
#include "engine/run/Engine.h"
#include "engine/ui/UI.h"
#include "game/flow/sceneManager.h"
#include "game/mission/gameover.h"
#include "game/mission/levelcomplete.h"
#include "game/state/GameState.h"
#include "platform/adnet/AdNetwork.h"
#include "platform/vehicle/Autopilot.h"
#include "platform/vehicle/TruckController.h"

#include <cmath>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

using namespace hauler::flow;
using namespace hauler::mission;

namespace app {

namespace {

constexpr int kLevels = 15;
constexpr int kAttemptsPerLevel = 3;
// Game seconds a level may take before the run gives up on it.
constexpr double kLevelTimeLimit = 300;
// Real seconds between two presses, so that panels and sequences settle as
// they would between a player's taps.
constexpr double kPressInterval = 0.4;
// Real seconds a menu panel may stay up after its button was pressed before the
// press is made again.
constexpr double kScreenChangeTimeout = 8;
// Real seconds the whole run may take (menus, ads, fifteen levels).
constexpr double kRunTimeLimit = 15 * kLevelTimeLimit;

class Driver {
public:
    Driver(Runtime& runtime, std::ostream& out, FrameObserver* observer)
        : runtime_(runtime), out_(out), observer_(observer) {}

    int run() {
        // Headless, nobody sees a frame: none is drawn.
        if (runtime_.options().headless) {
            engine().setDrawsPictures(false);
        }
        runtime_.boot();
        for (;;) {
            dismissOverlays();
            act();
            if (done_) {
                summary();
                return exitCode_;
            }
            // A press may have requested a load (applied by this frame).
            loadSeen_ = loadSeen_ || engine().sceneLoadPending();
            if (observer_) {
                observer_->beforeFrame(engine());
            }
            runtime_.frame();
            if (observer_) {
                observer_->afterFrame(engine());
            }
            if (auto error = engine().takeLoadError()) {
                out_ << "content error: " << *error << "\n";
                return 2;
            }
            if (engine().clock().realTime > kRunTimeLimit) {
                fail("the run took longer than " + std::to_string(int(kRunTimeLimit)) + " s");
                summary();
                return exitCode_;
            }
        }
    }

private:
    eng::Engine& engine() { return runtime_.engine(); }
    double now() { return engine().clock().realTime; }
    int unlock() { return engine().prefs().getInt(std::string(hauler::keys::unlock.name)); }

    void say(const std::string& line) {
        std::ostringstream stamp;
        stamp.setf(std::ios::fixed);
        stamp.precision(1);
        stamp << "[" << now() << "s] ";
        out_ << stamp.str() << line << "\n";
    }

    // The run's length in the simulated clock (real seconds of play, pauses included).
    void summary() {
        std::ostringstream line;
        line.setf(std::ios::fixed);
        line.precision(1);
        line << "simulated time " << now() << " s in " << engine().clock().frameCount << " frames, "
             << completed_ << " of " << kLevels << " levels completed";
        out_ << line.str() << "\n";
    }

    void fail(const std::string& why) {
        say("autoplay stopped: " + why);
        done_ = true;
        exitCode_ = 1;
    }

    // The objects the driver looks at every frame stay put for a scene's life: each path
    // is searched once, then again only when its object is gone.
    eng::GameObject* object(std::string_view path) {
        auto it = found_.find(path);
        if (it == found_.end()) {
            it = found_.emplace(std::string(path), eng::Handle<eng::GameObject>()).first;
        }
        if (eng::GameObject* go = it->second.get()) {
            return go;
        }
        eng::GameObject* go = engine().findByPath(it->first);
        it->second = go ? eng::Handle<eng::GameObject>(*go) : eng::Handle<eng::GameObject>();
        return go;
    }
    bool shown(std::string_view path) {
        eng::GameObject* go = object(path);
        return go && go->activeInHierarchy();
    }

    // A press as a player makes it: only on an active, interactable button, and
    // not sooner than kPressInterval after the previous one.
    bool press(std::string_view path) {
        if (now() < nextPress_) {
            return false;
        }
        eng::GameObject* go = object(path);
        auto* button = go ? go->getComponent<eng::Button>() : nullptr;
        if (!button || !go->activeInHierarchy() || !button->interactable || !button->enabled()) {
            return false;
        }
        nextPress_ = now() + kPressInterval;
        return button->click();
    }

    // Full-screen ads are closed and the consent form finished as soon as they are up.
    void dismissOverlays() {
        adnet::AdNetwork* net = adnet::AdNetwork::of(engine().runState());
        if (!net) {
            return;
        }
        if (net->fullScreenAd() && net->closeAd()) {
            say("closed a full-screen ad");
        }
        if (net->consent().completeForm()) {
            say("finished the consent form");
        }
    }

    void act() {
        // A load is requested in one frame and applied at the start of the next,
        // so a scene has (re)started once a pending load is gone; a retry reloads
        // the scene under the same name.
        if (engine().sceneLoadPending()) {
            loadSeen_ = true;
            return;
        }
        if (loadSeen_) {
            loadSeen_ = false;
            found_.clear();
            scene_ = engine().activeScene().name();
            sceneStart_ = now();
            leaving_ = false;
            enterScene();
        }
        const std::string& scene = scene_;
        if (scene == "MainMenu") {
            menu();
        } else if (scene == "GamePlay") {
            play();
        }
    }

    void enterScene() {
        if (scene_ == "GamePlay") {
            say("scene GamePlay, level " + std::to_string(hauler::gameState().flow.level));
            level_ = Level{};
            level_.number = hauler::gameState().flow.level;
            level_.startGameTime = engine().clock().time;
            return;
        }
        say("scene " + scene_);
        pressedLevel_ = false;
        if (scene_ == "MainMenu" && completed_ > 0) {
            say("Unlock counter " + std::to_string(unlock()));
            if (completed_ == kLevels) {
                say("all " + std::to_string(kLevels) + " levels completed");
                done_ = true;
                exitCode_ = 0;
            }
        }
    }

    // Which menu panel is up; a press waits for it to change (the transitions may
    // hold it for an interstitial first).
    std::string menuScreen() {
        for (const char* panel :
             {"Canvas/LevelSelection", "Canvas/VehicleSelection", "Canvas/MainMenu"}) {
            if (shown(panel)) {
                return panel;
            }
        }
        return "";
    }

    // The menu: play, pick the truck, then the level.
    void menu() {
        if (pressedLevel_) {
            return;
        }
        std::string screen = menuScreen();
        if (screen == pressedOn_ && now() < pressedAt_ + kScreenChangeTimeout) {
            return;
        }
        pressedOn_.clear();
        if (screen == "Canvas/LevelSelection") {
            int next = completed_ + 1;
            std::string path = "Canvas/LevelSelection/Levels/Level" + std::to_string(next);
            if (!shown(path)) {
                fail("level " + std::to_string(next) + " is locked with Unlock counter " +
                     std::to_string(unlock()));
                return;
            }
            if (press(path)) {
                say("chose level " + std::to_string(next));
                pressedLevel_ = true;
            }
        } else if (screen == "Canvas/VehicleSelection") {
            pressed(screen, press("Canvas/VehicleSelection/Select"));
        } else if (screen == "Canvas/MainMenu") {
            pressed(screen, press("Canvas/MainMenu/Play"));
        }
    }

    void pressed(const std::string& screen, bool done) {
        if (done) {
            pressedOn_ = screen;
            pressedAt_ = now();
        }
    }

    struct Level {
        int number = 0;
        double startGameTime = 0;
        bool chose = false;
        bool driving = false;
        bool loading = false;
        bool loaded = false;
        bool finished = false;
        bool ended = false;
        bool failed = false;
        int leg = -1;
        std::string group;            // the level's object group's path
        std::string loadZone, finish; // its loading and completion zones' paths
        std::vector<eng::Handle<eng::GameObject>> legs[2];
    };

    const std::string& group() {
        if (level_.group.empty()) {
            level_.group = "LevelManager/L" + std::to_string(level_.number);
            level_.loadZone = level_.group + "/LoadZone";
            level_.finish = level_.group + "/Finish";
        }
        return level_.group;
    }
    const std::string& loadZone() {
        group();
        return level_.loadZone;
    }
    const std::string& finish() {
        group();
        return level_.finish;
    }

    void play() {
        if (leaving_) {
            return; // a panel button was pressed: the next scene is on its way
        }
        if (level_.number < 1 || level_.number > kLevels) {
            fail("the play scene started without a level");
            return;
        }
        if (!level_.chose && shown("Canvas/conrolchose")) {
            // The on-screen buttons: the autopilot works the pedals and the steering.
            level_.chose = press("Canvas/conrolchose/Buttons");
        }
        if (!level_.driving && now() - sceneStart_ > 0.5) {
            level_.driving = planLegs() && drive(level_.legs[0].empty() ? 1 : 0);
            if (!level_.driving) {
                fail("no truck or path to drive in level " + std::to_string(level_.number));
                return;
            }
        }
        // The second leg once the truck stands in the loading zone and the cargo is
        // on (or at once when the truck stopped short of a zone that never fired).
        if (level_.leg == 0 && arrived() && (level_.loaded || !level_.loading) &&
            !shown("Canvas/Fade")) {
            if (!level_.loading) {
                say("stopped without loading; driving on");
            }
            drive(1);
        }
        watchLevel();
    }

    void watchLevel() {
        if (!level_.loading && shown("Canvas/Fade")) {
            level_.loading = true;
            say("loading zone reached, loading cargo");
        }
        if (level_.loading && !level_.loaded && !shown(loadZone())) {
            level_.loaded = true;
            say("cargo loaded");
        }
        auto* end = object(finish());
        auto* zone = end ? end->getComponent<levelcomplete>() : nullptr;
        if (!level_.finished && zone && !zone->flag) {
            level_.finished = true;
            say("completion zone reached");
        }
        if (!level_.failed && !level_.finished && shown("Canvas/over") &&
            !hauler::gameState().mission.flag) {
            level_.failed = true;
            ++attempts_;
            say("level " + std::to_string(level_.number) + " failed: cargo touched the ground");
            if (attempts_ >= kAttemptsPerLevel) {
                fail("level " + std::to_string(level_.number) + " failed " +
                     std::to_string(attempts_) + " times");
                return;
            }
        }
        if (level_.failed) {
            if (press("Canvas/over/Retry")) {
                say("retry level " + std::to_string(level_.number));
                leaving_ = true;
            }
            return;
        }
        if (level_.finished && !level_.ended && shown("Canvas/Complete") &&
            engine().clock().timeScale == 0) {
            level_.ended = true;
            say("level " + std::to_string(level_.number) + " complete, Unlock counter " +
                std::to_string(unlock()));
        }
        if (level_.ended) {
            if (press("Canvas/Complete/Menu")) {
                ++completed_;
                attempts_ = 0;
                leaving_ = true;
                say("back to the main menu");
            }
            return;
        }
        if (engine().clock().time - level_.startGameTime > kLevelTimeLimit) {
            fail("level " + std::to_string(level_.number) + " took longer than " +
                 std::to_string(int(kLevelTimeLimit)) + " game seconds");
        }
    }

    // The level's waypoints in order; the one nearest the loading zone ends the
    // first leg, so the autopilot stops in the zone as a player would.
    bool planLegs() {
        eng::GameObject* path = object(group() + "/Path");
        if (!path || path->children().empty()) {
            return false;
        }
        const auto& points = path->children();
        std::size_t stop = points.size() - 1;
        if (eng::GameObject* zone = object(loadZone())) {
            float best = 1e30f;
            eng::Vec3 at = zone->transform().position();
            for (std::size_t i = 0; i < points.size(); ++i) {
                eng::Vec3 d = points[i]->transform().position() - at;
                float dist = std::sqrt(d.x * d.x + d.z * d.z);
                if (dist < best) {
                    best = dist;
                    stop = i;
                }
            }
        }
        for (std::size_t i = 0; i < points.size(); ++i) {
            level_.legs[i <= stop ? 0 : 1].emplace_back(points[i]);
        }
        return true;
    }

    // Hands a leg of the path to the truck's autopilot (added to the truck the
    // first time; re-enabled to take a new leg).
    bool drive(int leg) {
        eng::GameObject* truck = object("Truck");
        if (!truck || level_.legs[leg].empty()) {
            return false;
        }
        auto* pilot = truck->getComponent<vehicle::Autopilot>();
        if (!pilot) {
            pilot = &truck->addComponent<vehicle::Autopilot>();
        }
        pilot->setEnabled(false);
        pilot->waypoints.clear();
        pilot->waypoints = level_.legs[leg];
        pilot->arrived = false;
        pilot->setEnabled(true);
        level_.leg = leg;
        return true;
    }

    bool arrived() {
        eng::GameObject* truck = object("Truck");
        auto* pilot = truck ? truck->getComponent<vehicle::Autopilot>() : nullptr;
        return pilot && pilot->arrived;
    }

    Runtime& runtime_;
    std::ostream& out_;
    FrameObserver* observer_;
    std::string scene_;
    // Looked up by the paths as written, with no string made for the lookup.
    struct PathHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view path) const {
            return std::hash<std::string_view>{}(path);
        }
    };
    std::unordered_map<std::string, eng::Handle<eng::GameObject>, PathHash, std::equal_to<>> found_;
    bool loadSeen_ = false;
    double sceneStart_ = 0;
    double nextPress_ = 0;
    bool pressedLevel_ = false;
    bool leaving_ = false;
    std::string pressedOn_; // the menu panel of the last press, until it changes
    double pressedAt_ = 0;
    int completed_ = 0;
    int attempts_ = 0;
    Level level_;
    bool done_ = false;
    int exitCode_ = 1;
};

} // namespace

int runAutoplay(Runtime& runtime, std::ostream& out, FrameObserver* observer) {
    try {
        return Driver(runtime, out, observer).run();
    } catch (const eng::ContentError& e) {
        out << "content error: " << e.what() << "\n";
        return 2;
    }
}

} // namespace app
