// Mission components where a scenario cannot reach them well: every one of the
// fifteen level setups, the progress rule's whole table, trucks that lack a
// part, and the per-frame effects whose state no scenario check reads.
#include "engine/audio/Audio.h"
#include "engine/input/Input.h"
#include "engine/io/Log.h"
#include "engine/io/PrefStore.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Render.h"
#include "engine/render/Renderer.h"
#include "engine/run/Engine.h"
#include "engine/ui/UI.h"
#include "game/flow/FlowTypes.h"
#include "game/flow/sceneManager.h"
#include "game/mission/CameraMove.h"
#include "game/mission/ChangeOffsetSideArrows.h"
#include "game/mission/ChaseCamera.h"
#include "game/mission/DragCamera.h"
#include "game/mission/MinimapCamera.h"
#include "game/mission/MissionTypes.h"
#include "game/mission/PlayTruckController.h"
#include "game/mission/RotateCamers.h"
#include "game/mission/ZoneGuide.h"
#include "game/mission/levelndscript.h"
#include "game/mission/loadbox.h"
#include "game/mission/managelevel.h"
#include "game/mission/musicmanager.h"
#include "game/mission/playanimation.h"
#include "game/mission/playarealockmanager.h"
#include "game/state/GameState.h"
#include "platform/vehicle/VehicleTypes.h"
#include "tests/support/TempDir.h"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>

using namespace hauler::flow;
using namespace hauler::mission;

namespace {

// Unlike a scenario, these tests build their objects in code and set the fields directly, with no
// scene file. A frame is 0.1 s, so counts of frames read as tenths of a second, and the fixed seed
// makes random draws repeat from run to run.
class MissionTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::setStderr(false);
        // The log lines are shared by the whole process, so those of earlier tests are dropped
        // before anything is counted.
        eng::Log::clearLines();
        temp_.emplace("hauler-missiontest");
        dir_ = temp_->path();
        eng::EngineConfig config;
        config.contentDir = dir_;
        config.dt = 0.1; // round numbers of seconds per frame
        config.seed = 7;
        engine_ = std::make_unique<eng::Engine>(config);
    }
    void TearDown() override {
        engine_.reset();
        temp_.reset();
        eng::Log::setStderr(true);
    }

    eng::Engine& engine() { return *engine_; }
    eng::GameObject& make(const std::string& name, eng::GameObject* parent = nullptr) {
        return engine().createObject(name, parent);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine().runFrame();
        }
    }
    // Counts only lines whose whole text is equal; a line that merely contains the text doesn't
    // count.
    static int logCount(const std::string& text) {
        int n = 0;
        for (const auto& line : eng::Log::lines()) {
            n += line.text == text ? 1 : 0;
        }
        return n;
    }

private:
    std::optional<testsupport::TempDir> temp_;
    std::filesystem::path dir_;
    std::unique_ptr<eng::Engine> engine_;
};

// --- level setup --------------------------------------------------------------------------

// Every level n: only L<n> comes on and the truck takes ref<n>'s whole pose
// (markers are tilted, so pitch and roll are checked too); only level 1 logs.
TEST_F(MissionTest, EachLevelSwitchesOnItsGroupAndPlacesTheTruckOnItsMarker) {
    for (int n = 1; n <= managelevel::kLevels; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        eng::Log::clearLines();
        eng::GameObject& truck = make("Truck");
        eng::GameObject& holder = make("LevelManager");
        // Kept inactive while the component is added and its fields are filled. Its start then
        // waits until the holder is switched on, when the truck, the groups, the markers and the
        // level are all in place.
        holder.setActive(false);
        auto& ml = holder.addComponent<managelevel>();
        ml.player = truck;
        eng::GameObject* groups[managelevel::kLevels];
        eng::GameObject* markers[managelevel::kLevels];
        for (int i = 0; i < managelevel::kLevels; ++i) {
            groups[i] = &make("L" + std::to_string(i + 1));
            groups[i]->setActive(false);
            markers[i] = &make("ref" + std::to_string(i + 1));
            // Each marker has a pose of its own, so a truck placed on the wrong one is caught. For
            // i = 2, the third level, the position is (20, 3, -6) and the angles are (2, 40, 4).
            markers[i]->transform().setPosition({10.0f * i, 1.0f + i, -3.0f * i});
            markers[i]->transform().setEulerAngles({float(i), 20.0f * i, 2.0f + i});
            // kGroups and kMarkers are tables of pointers to members, so index i reaches the field
            // for level i + 1 without naming fifteen fields one by one.
            ml.*managelevel::kGroups[i] = *groups[i];
            ml.*managelevel::kMarkers[i] = *markers[i];
        }
        hauler::gameState().flow.level = n;
        holder.setActive(true);
        frames(1);
        for (int i = 0; i < managelevel::kLevels; ++i) {
            // All the groups are checked, not just the expected one, so a setup that switches on a
            // second group fails too.
            EXPECT_EQ(groups[i]->activeSelf(), i == n - 1) << "group L" << i + 1;
        }
        eng::Transform& marker = markers[n - 1]->transform();
        EXPECT_EQ(truck.transform().position(), marker.position());
        // Rotations are compared by the angle between them, which tolerates the rounding that
        // exact equality would not.
        EXPECT_LT(eng::Quat::angle(truck.transform().rotation(), marker.rotation()), 1e-3f);
        EXPECT_EQ(logCount("1 is called"), n == 1 ? 1 : 0);
        // The next round creates objects with the same names, so everything from this one is
        // removed at once instead of lingering until a later frame.
        engine().destroyImmediate(holder);
        engine().destroyImmediate(truck);
        for (int i = 0; i < managelevel::kLevels; ++i) {
            engine().destroyImmediate(*groups[i]);
            engine().destroyImmediate(*markers[i]);
        }
    }
}

// The operations set up their own level whatever the stored level says.
TEST_F(MissionTest, LevelOperationIgnoresTheStoredLevel) {
    eng::GameObject& truck = make("Truck");
    eng::GameObject& group = make("L9");
    group.setActive(false);
    eng::GameObject& marker = make("ref9");
    marker.transform().setPosition({4, 5, 6});
    // Only the ninth group and marker are assigned; the fields of the other levels stay empty, so
    // the direct call must touch nothing but its own.
    auto& ml = make("LevelManager").addComponent<managelevel>();
    ml.player = truck;
    ml.L9 = group;
    ml.ref9 = marker;
    // Level 0 lies outside 1 to 15, so the start must set up nothing. The group that comes on
    // later can then only be the work of the direct call.
    hauler::gameState().flow.level = 0;
    frames(1);
    EXPECT_FALSE(group.activeSelf());
    ml.level9();
    EXPECT_TRUE(group.activeSelf());
    EXPECT_EQ(truck.transform().position(), (eng::Vec3{4, 5, 6}));
}

// --- progress rule --------------------------------------------------------------------------

TEST_F(MissionTest, ProgressRuleStoresTheLevelOnlyWhenItRaisesTheCounter) {
    // One row of the rule's table: the level played, the counter totalenemy, the stored unlock
    // value beforehand and the value expected afterwards.
    struct Case {
        int level;
        int count;
        int stored;   // -1: key absent
        int expected; // -1: key still absent
    };
    // In the first six rows the counter is 0 and the level is within 1 to 15, so the larger of
    // level and stored value remains: 5 over 2 gives 5, 3 under 7 leaves 7, and level 1 is stored
    // where no key existed. In the last six the key stays as it was, or absent, because the
    // counter is 1 or -1 or the level is 0, 16 or -3.
    const Case cases[] = {
        {3, 0, 7, 7}, {3, 0, 3, 3},  {5, 0, 2, 5}, {1, 0, -1, 1}, {15, 0, 14, 15}, {15, 0, 16, 16},
        {4, 1, 2, 2}, {4, -1, 2, 2}, {0, 0, 2, 2}, {16, 0, 2, 2}, {-3, 0, -1, -1}, {0, 0, -1, -1},
    };
    // No frame runs in this test, so the rule is exercised only by the direct calls and the
    // component's waiting time plays no part.
    auto& lock = make("GameManager").addComponent<playarealockmanager>();
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + ", count " + std::to_string(c.count) +
                     ", stored " + std::to_string(c.stored));
        // Without this, a value left by the previous row would stand in for the absent key.
        engine().prefs().clearAll();
        if (c.stored >= 0) {
            engine().prefs().setInt("unlock", c.stored);
        }
        hauler::gameState().flow.level = c.level;
        hauler::gameState().mission.totalenemy = c.count;
        lock.unlockcheck();
        // The raw lookup tells an absent key from a stored number, which a getter with a default
        // value could not do.
        auto value = engine().prefs().get("unlock");
        if (c.expected < 0) {
            EXPECT_FALSE(value.has_value());
        } else {
            ASSERT_TRUE(value.has_value());
            // std::get throws if the value was stored as another type, so this line also checks
            // that the key holds an int.
            EXPECT_EQ(std::get<int>(*value), c.expected);
        }
    }
}

// The grace period of the progress rule counts game time: nothing is stored
// before 5 s, and the stored value is written again on every later frame.
TEST_F(MissionTest, ProgressRuleWaitsForItsGracePeriod) {
    hauler::gameState().flow.level = 4;
    make("GameManager").addComponent<playarealockmanager>();
    frames(50); // started in frame 1: the 5 s end in frame 51, applied in the next update
    EXPECT_FALSE(engine().prefs().get("unlock").has_value());
    frames(2);
    EXPECT_EQ(engine().prefs().getInt("unlock"), 4);
    // Lowering the value from outside shows the repeated writing: a rule that stored its result
    // just once would leave the 1 in place.
    engine().prefs().setInt("unlock", 1);
    frames(1);
    EXPECT_EQ(engine().prefs().getInt("unlock"), 4);
}

// --- cargo ------------------------------------------------------------------------------------

// A truck without a body or controller is still loaded: the missing parts are
// skipped, the cargo shows and the zone goes at 4.5 s.
TEST_F(MissionTest, LoadingZoneCopesWithATruckWithoutBodyOrController) {
    eng::GameObject& truck = make("Truck");
    // The tag marks this object as the player's truck. The collider is all it carries, so both the
    // body and the controller are missing.
    truck.setTag("Player");
    auto& collider = truck.addComponent<eng::BoxCollider>();
    collider.isTrigger = true;
    eng::GameObject& cargo = make("Cargo");
    cargo.setActive(false);
    eng::GameObject& fade = make("Fade");
    fade.setActive(false);
    eng::GameObject& zone = make("LoadZone");
    auto& lb = zone.addComponent<loadbox>();
    lb.load = cargo;
    lb.fade = fade;
    frames(1);
    // The trigger is delivered by hand, so no physics overlap has to be arranged. The frame before
    // it lets the zone start first.
    engine().objects().dispatchTrigger(zone, collider);
    EXPECT_TRUE(fade.activeSelf());
    EXPECT_EQ(lb.car.get(), &truck);
    // After 1.6 s the cargo must be visible while the zone is still there, which separates the two
    // steps of the sequence.
    frames(16);
    EXPECT_TRUE(cargo.activeSelf());
    EXPECT_TRUE(zone.activeSelf());
    // 16 + 30 = 46 frames make 4.6 s, just past the 4.5 s at which the zone and the fade must be
    // gone.
    frames(30);
    EXPECT_FALSE(zone.activeSelf());
    EXPECT_FALSE(fade.activeSelf());
    EXPECT_TRUE(cargo.activeSelf());
}

// --- controls ---------------------------------------------------------------------------------

TEST_F(MissionTest, ChooserButtonsSetTheSteeringModes) {
    // The operation is held as a pointer to member function, so one loop can call all three, each
    // from two starting states of the flags.
    struct Case {
        void (PlayTruckController::*choose)();
        bool wheelBefore, tiltBefore;
        bool wheelAfter, tiltAfter;
    };
    // Read in pairs, the rows give the rules: enablesteering sets the wheel and leaves tilt as it
    // was, enablesbutton clears the wheel and leaves tilt as it was, and enabletilt clears the
    // wheel and sets tilt.
    const Case cases[] = {
        {&PlayTruckController::enablesteering, false, false, true, false},
        {&PlayTruckController::enablesteering, false, true, true, true},
        {&PlayTruckController::enablesbutton, true, false, false, false},
        {&PlayTruckController::enablesbutton, true, true, false, true},
        {&PlayTruckController::enabletilt, true, false, false, true},
        {&PlayTruckController::enabletilt, false, true, false, true},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("case " + std::to_string(i++));
        // The truck is never handed this object, yet panelseting must refer to it afterwards, so
        // the operation has to find it by its name. It is destroyed after each case so that the
        // next finds its own chooser.
        eng::GameObject& chooser = make("conrolchose");
        auto& truck = make("Truck").addComponent<PlayTruckController>();
        truck.useSteeringWheel = c.wheelBefore;
        truck.useTiltSteering = c.tiltBefore;
        (truck.*c.choose)();
        EXPECT_FALSE(chooser.activeSelf());
        EXPECT_EQ(truck.panelseting.get(), &chooser);
        EXPECT_EQ(truck.useSteeringWheel, c.wheelAfter);
        EXPECT_EQ(truck.useTiltSteering, c.tiltAfter);
        engine().destroyImmediate(chooser);
        engine().destroyImmediate(truck.gameObject());
    }
}

// --- cameras and effects ----------------------------------------------------------------------

TEST_F(MissionTest, OrbitCameraWithSpeedZeroTurnsButStaysPut) {
    make("Truck").setTag("Player");
    eng::GameObject& cam = make("Camera-4-Orbit");
    cam.transform().setPosition({3, 4, 5});
    cam.addComponent<eng::Camera>();
    auto& cm = cam.addComponent<CameraMove>();
    cm.canDrag = true;
    cm.cameraSpeed = 0;
    frames(4); // the 0.3 s start sequence
    // The test never assigns the target; the component must have found it during the 0.4 s that
    // have passed. An assertion stops the test here, since the checks below mean nothing without a
    // target.
    ASSERT_TRUE(cm.target);
    engine().input().setTouches({eng::Touch{0, eng::TouchPhase::Moved, {100, 100}, {10, 0}}});
    frames(1);
    EXPECT_EQ(cam.transform().position(), (eng::Vec3{3, 4, 5}));
    // The finger's sideways movement of 10 adds 10 * 175 * 0.02 = 35 to the starting -15, which
    // gives 20.
    EXPECT_FLOAT_EQ(cm.x, -15 + 10 * 175 * 0.02f);
    EXPECT_LT(eng::Quat::angle(cam.transform().rotation(), eng::Quat::euler(cm.y, cm.x, 0)), 1e-3f);
}

// A non-zero pinch speed compares the first pinch with a spacing of 0, so the
// camera moves away; the result is clamped only on the next frame.
TEST_F(MissionTest, FirstPinchMovesTheCameraAway) {
    make("Truck").setTag("Player");
    eng::GameObject& cam = make("Camera-4-Orbit");
    cam.addComponent<eng::Camera>();
    auto& cm = cam.addComponent<CameraMove>();
    cm.canDrag = true;
    cm.pinchSpeed = 1;
    cm.distance = 1.0f;
    frames(4);
    // The fingers rest at 0 and 100 along one axis, so their spacing is 100, and their movements
    // differ by (-6, -4).
    engine().input().setTouches({eng::Touch{0, eng::TouchPhase::Moved, {0, 0}, {-3, 0}},
                                 eng::Touch{1, eng::TouchPhase::Moved, {100, 0}, {3, 4}}});
    frames(1);
    // step = |(-3,0) - (3,4)| * 1 / 10 = sqrt(52) / 10, added because 100 > 0.
    EXPECT_NEAR(cm.distance, 1.0f + std::sqrt(52.0f) / 10, 1e-5f);
    EXPECT_FLOAT_EQ(cm.lastDist, 100);
    engine().input().setTouches({});
    frames(1);
    EXPECT_FLOAT_EQ(cm.distance, cm.maxDistance);
}

TEST_F(MissionTest, DragCameraSwitchesItselfOffWithoutAnOrbitCamera) {
    auto& alone = make("Drag").addComponent<DragCamera>();
    // An object with the expected name but no CameraMove: the name alone must not keep the drag
    // component running.
    eng::GameObject& bare = make("Camera-4-Orbit");
    (void)bare;
    frames(1);
    EXPECT_FALSE(alone.enabled());
}

TEST_F(MissionTest, ShowcaseCameraSettlesOnItsIdleStepAndNarrowsUnderASwipe) {
    eng::GameObject& centre = make("VehicleModels");
    eng::GameObject& cam = make("ShowcaseCamera");
    cam.setTag("MainCamera");
    auto& camera = cam.addComponent<eng::Camera>();
    auto& rc = cam.addComponent<RotateCamers>();
    rc.VehicleModels = centre;
    // Both values approach their targets gradually, so 20 s of game time are allowed and the
    // checks use small tolerances.
    frames(200);
    EXPECT_NEAR(rc.x, 0.1f, 1e-4f);
    EXPECT_NEAR(camera.fieldOfView, 60, 1e-3f);
    engine().input().setTouches({eng::Touch{0, eng::TouchPhase::Moved, {0, 0}, {50, 0}}});
    // The touch set above stays in force until it is replaced, so every one of these frames sees
    // the same movement of 50.
    frames(200);
    EXPECT_NEAR(rc.x, 10, 1e-3f);
    EXPECT_NEAR(camera.fieldOfView, 50, 1e-2f);
    // A resting finger keeps the last moving frame's step.
    engine().input().setTouches({eng::Touch{0, eng::TouchPhase::Stationary, {0, 0}, {0, 0}}});
    // Taken after the finger is set to rest but before a frame runs, so it still holds the value
    // from the last moving frame.
    float step = rc.x;
    frames(5);
    EXPECT_FLOAT_EQ(rc.x, step);
}

TEST_F(MissionTest, ScrollingTextureAndWalkLoop) {
    eng::GameObject& arrows = make("Arrows");
    auto& renderer = arrows.addComponent<eng::MeshRenderer>();
    auto& scroll = arrows.addComponent<ChangeOffsetSideArrows>();
    scroll.scrollSpeed = 2;
    eng::GameObject& walker = make("Worker");
    auto& anim = walker.addComponent<eng::AnimationPlayer>();
    anim.clips = {"maleWalk"};
    walker.addComponent<playanimation>();
    frames(5);
    // Five frames are 0.5 s, and at speed 2 the offset is 1.0. It grows with time and isn't
    // wrapped back to 0.
    EXPECT_NEAR(renderer.material().textureOffset("_MainTex").x, 0.5f * 2, 1e-4f);
    EXPECT_EQ(anim.playing(), "maleWalk");
    // The clip has been playing over several frames, but it must have been started just once; a
    // restart in each frame would freeze the walk near its beginning.
    EXPECT_EQ(anim.starts(), 1);
}

// A run that shows no picture leaves out the frame's draw and what only the picture shows:
// the scrolling texture, the chase camera's following and the guide's marker poses wait, and
// the first drawn frame after puts each where it belongs. Which markers are up still changes.
TEST_F(MissionTest, WithoutAPictureWhatOnlyThePictureShowsWaitsForTheNextDrawnFrame) {
    eng::GameObject& arrows = make("Arrows");
    auto& renderer = arrows.addComponent<eng::MeshRenderer>();
    arrows.addComponent<ChangeOffsetSideArrows>().scrollSpeed = 2;
    eng::GameObject& truck = make("Truck");
    eng::GameObject& view = make("ChaseCamera");
    view.addComponent<eng::Camera>();
    view.addComponent<ChaseCamera>().target = truck;
    eng::GameObject& zone = make("Zone");
    zone.addComponent<loadbox>();
    // The truck stands at the origin, so the zone is 25 away, beyond the nearDistance of 15, and
    // the pointer is up to begin with.
    zone.transform().setPosition({0, 0, 25});
    eng::GameObject& guide = make("Guide");
    eng::GameObject& pointer = make("Pointer", &guide);
    auto& zones = guide.addComponent<ZoneGuide>();
    zones.truck = truck;
    zones.pointer = pointer;
    zones.nearDistance = 15;
    // The reference cast throws if the engine was built with another renderer, so the draw counter
    // below is known to be real.
    auto& headless = dynamic_cast<eng::HeadlessRenderer&>(engine().renderer());
    frames(2);
    const int renders = headless.totalRenders();
    ASSERT_GT(renders, 0);
    const eng::Vec3 cameraAt = view.transform().position();
    const eng::Vec3 pointerAt = pointer.transform().position();
    ASSERT_TRUE(pointer.activeSelf());

    engine().setDrawsPictures(false);
    const float offset = renderer.material().textureOffset("_MainTex").x;
    // At z = 12 the zone is 13 away, under 15, so the pointer must go although nothing is drawn.
    // The turn of 90 degrees gives the chase camera a new place to be, which it must not take up
    // yet.
    truck.transform().setPositionAndRotation({0, 0, 12}, eng::Quat::euler(0, 90, 0));
    frames(3);
    EXPECT_EQ(headless.totalRenders(), renders);
    EXPECT_EQ(renderer.material().textureOffset("_MainTex").x, offset);
    EXPECT_EQ(view.transform().position(), cameraAt);
    EXPECT_EQ(pointer.transform().position(), pointerAt);
    EXPECT_FALSE(pointer.activeSelf()) << "the truck is near the zone: the pointer goes";

    engine().setDrawsPictures(true);
    // Now the zone is 17 away and the pointer returns. Only the position changes; the truck keeps
    // the heading it was given while nothing was drawn.
    truck.transform().setPosition({0, 0, 8});
    frames(1);
    EXPECT_EQ(headless.totalRenders(), renders + 1);
    // 2 + 3 + 1 = 6 frames make 0.6 s, hence an offset of 1.2. The clock went on during the
    // undrawn frames, so the texture jumps to where it would have been.
    EXPECT_NEAR(renderer.material().textureOffset("_MainTex").x, 0.6f * 2, 1e-4f);
    // Straight behind the truck (now heading +x) at once, not part of the way there.
    const eng::Vec3 c = view.transform().position();
    // The camera belongs 12 behind the truck and 5.5 above it. With the truck at (0, 0, 8) heading
    // along +x, that is (-12, 5.5, 8).
    EXPECT_NEAR(c.x, -12, 1e-3f);
    EXPECT_NEAR(c.y, 5.5f, 1e-3f);
    EXPECT_NEAR(c.z, 8, 1e-3f);
    EXPECT_TRUE(pointer.activeSelf());
    EXPECT_NEAR(pointer.transform().position().z, 8, 1e-3f);
}

// The minimap's camera hangs above the truck looking straight down with north up,
// however the truck turns, tilts or climbs; without a target it stays put.
TEST_F(MissionTest, MinimapCameraFollowsTheTruckFromAboveWithNorthUp) {
    eng::GameObject& truck = make("Truck");
    eng::GameObject& cam = make("MinimapCam");
    auto& follow = cam.addComponent<MinimapCamera>();
    follow.target = truck;
    follow.height = 80;
    struct Pose {
        eng::Vec3 at;
        eng::Vec3 euler;
    };
    // The first pose is the plain one; the others add height, turn, pitch and roll. The second
    // must put the camera at (120, 84, -30), since the height of 80 counts from the truck and not
    // from the ground.
    for (const Pose& p : {Pose{{0, 0, 0}, {0, 0, 0}}, Pose{{120, 4, -30}, {8, 135, -5}},
                          Pose{{-7, 30, 900}, {-12, 270, 3}}}) {
        truck.transform().setPositionAndRotation(p.at, eng::Quat::euler(p.euler));
        frames(1);
        eng::Vec3 c = cam.transform().position();
        EXPECT_NEAR(c.x, p.at.x, 1e-3);
        EXPECT_NEAR(c.y, p.at.y + 80, 1e-3);
        EXPECT_NEAR(c.z, p.at.z, 1e-3);
        eng::Vec3 look = cam.transform().forward();
        // Looking straight down still leaves the picture free to spin around the vertical axis, so
        // the up direction has to be checked as well.
        eng::Vec3 top = cam.transform().up();
        EXPECT_NEAR(look.y, -1, 1e-4) << "straight down";
        EXPECT_NEAR(top.z, 1, 1e-4) << "north (+z) at the top of the map";
    }
    // Clearing the target before the truck moves far away shows that the camera keeps its last
    // place and doesn't fall back to the origin.
    follow.target = nullptr;
    eng::Vec3 before = cam.transform().position();
    truck.transform().setPosition({500, 0, 500});
    frames(1);
    EXPECT_EQ(cam.transform().position(), before);
}

// The first track heard is the one after the drawn index, and every track
// takes the stored volume.
TEST_F(MissionTest, MusicStartsTheTrackAfterTheDrawnOne) {
    engine().prefs().setFloat("vol", 0.4f);
    eng::GameObject& holder = make("musicmanager");
    // Inactive while the tracks are added, so the component starts with the complete list and with
    // the volume already stored.
    holder.setActive(false);
    auto& mm = holder.addComponent<musicmanager>();
    std::vector<eng::AudioSource*> sources;
    for (int i = 0; i < 4; ++i) {
        eng::GameObject& track = make("Track" + std::to_string(i));
        track.setActive(false);
        sources.push_back(&track.addComponent<eng::AudioSource>());
        mm.musics.emplace_back(track);
    }
    holder.setActive(true);
    frames(1);
    int on = 0;
    for (int i = 0; i < 4; ++i) {
        // Counting the active tracks catches a second one playing at the same time, which checking
        // trackNo alone would miss. The volume is compared on every source, including those on
        // inactive objects.
        on += mm.musics[i]->activeSelf() ? 1 : 0;
        EXPECT_FLOAT_EQ(sources[i]->volume, 0.4f);
    }
    EXPECT_EQ(on, 1);
    EXPECT_TRUE(mm.musics[mm.trackNo]->activeSelf());
    int before = mm.trackNo;
    mm.changeTrack();
    // The index wraps at the end of the list: from track 3 the next is 0. The track that was
    // playing must be switched off too, or two would sound at once.
    EXPECT_EQ(mm.trackNo, (before + 1) % 4);
    EXPECT_FALSE(mm.musics[before]->activeSelf());
}

// The game's controller answers to the vehicle package's name in scene files
// and carries both sets of fields and the chooser operations.
TEST_F(MissionTest, TruckControllerIsRegisteredOverTheVehiclePackagesType) {
    eng::registerEngineTypes();
    registerFlowTypes();
    // Comes last, because the registration of the mission types is what claims the name
    // TruckController for the game's class.
    registerMissionTypes();
    const eng::TypeInfo* info = eng::TypeRegistry::global().find("TruckController");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->type, std::type_index(typeid(PlayTruckController)));
    for (const char* f : {"useSteeringWheel", "useTiltSteering", "panelseting"}) {
        EXPECT_NE(info->field(f), nullptr) << f;
    }
    for (const char* op : {"enablesteering", "enablesbutton", "enabletilt"}) {
        EXPECT_NE(info->op(op), nullptr) << op;
    }
    // The vehicle package's registration runs again (idempotent): the name stays the game's.
    vehicle::registerVehicleTypes();
    registerMissionTypes();
    EXPECT_EQ(eng::TypeRegistry::global().find("TruckController")->type,
              std::type_index(typeid(PlayTruckController)));
    // The name was taken over, but the vehicle package's own type must still be found when looked
    // up by its C++ type.
    EXPECT_NE(eng::TypeRegistry::global().find(typeid(vehicle::TruckController)), nullptr);
    const eng::TypeInfo* end = eng::TypeRegistry::global().find("levelndscript");
    ASSERT_NE(end, nullptr);
    hauler::gameState().mission.totalenemy = 6;
    // The static field has no storage of its own that the test sets: the 6 was put into the shared
    // game state, so reading it here proves that the field reaches that state.
    EXPECT_EQ(end->staticField("totalenemy")->write(), 6);
}

} // namespace
