// The object store on its own: a clock and a sequence scheduler of the test's, the frame's
// passes called in the engine's order, no engine.
#include "engine/core/ObjectStore.h"

#include "engine/time/Clock.h"
#include "engine/time/SequenceScheduler.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// One list shared by all tests of this file, created at first use. It outlives each test, so the
// fixture clears it in SetUp.
Calls& calls() {
    static Calls log;
    return log;
}

// Writes "<object name>.<callback>" for each callback, so a test can compare the whole order of
// calls at once. It does not override the late update or GUI callbacks, so those passes leave no
// entry.
class Probe : public eng::Component {
public:
    void awake() override { note("awake"); }
    void onEnable() override { note("onEnable"); }
    void start() override { note("start"); }
    void update() override { note("update"); }
    void fixedUpdate() override { note("fixedUpdate"); }
    void onDisable() override { note("onDisable"); }
    void onDestroy() override { note("onDestroy"); }
    // Never finishes by itself, so it stops only when the scheduler drops it. The wait comes
    // before the note: nothing is recorded until the first resume.
    eng::Sequence ticking() {
        for (;;) {
            co_await eng::NextFrame();
            note("tick");
        }
    }

private:
    void note(const std::string& what) { calls().push_back(gameObject().name() + "." + what); }
};

// Stand-ins for the physics world's components: the store counts them by their record.
struct FakeCollider : eng::Component {
    WorldRecord worldRecord() const override { return WorldRecord::Collider; }
};
struct FakeBody : eng::Component {
    WorldRecord worldRecord() const override { return WorldRecord::Body; }
};

class ObjectStoreTest : public ::testing::Test {
protected:
    void SetUp() override { calls().clear(); }
    // One frame of the store's passes, in the engine's order.
    void frame(double dt = 0.1) {
        // The clock moves before any pass, so everything in the frame sees the new time.
        ++clock.frameCount;
        clock.deltaTime = dt;
        clock.time += dt;
        // Starts run ahead of the passes, so a component's start comes before its first
        // fixedUpdate and update. Fixed update runs exactly once per frame here, whatever dt is.
        store.runStarts();
        store.run(eng::ObjectStore::Pass::FixedUpdate);
        store.run(eng::ObjectStore::Pass::Update);
        sequences.resumeDue();
        store.run(eng::ObjectStore::Pass::LateUpdate);
        store.run(eng::ObjectStore::Pass::Gui);
        sequences.resumeEndOfFrame();
        // Pending destroys are carried out here, after the passes and sequences, so a doomed
        // object still takes part in its last frame.
        store.endOfFrame();
    }

    eng::Clock clock;
    eng::SequenceScheduler sequences{clock};
    eng::ObjectStore store{clock, sequences, nullptr};
};

TEST_F(ObjectStoreTest, AnObjectLivesThroughItsPassesAndDiesAtTheEndOfTheFrame) {
    eng::GameObject& truck = store.createObject("Truck");
    truck.addComponent<Probe>();
    // Adding a component to an active object wakes and enables it at once; start waits for the
    // next frame.
    EXPECT_EQ(calls(), (Calls{"Truck.awake", "Truck.onEnable"}));
    EXPECT_EQ(store.activeScene().roots().size(), 1u);
    frame();
    EXPECT_EQ(calls(), (Calls{"Truck.awake", "Truck.onEnable", "Truck.start", "Truck.fixedUpdate",
                              "Truck.update"}));
    calls().clear();
    store.destroy(truck);
    EXPECT_EQ(store.find("Truck"), &truck) << "destroy waits for the end of the frame";
    frame();
    EXPECT_EQ(calls(),
              (Calls{"Truck.fixedUpdate", "Truck.update", "Truck.onDisable", "Truck.onDestroy"}));
    EXPECT_EQ(store.find("Truck"), nullptr);
    EXPECT_TRUE(store.activeScene().roots().empty());
}

TEST_F(ObjectStoreTest, SwitchingAnObjectOffTakesItOutOfThePassesAndEndsItsSequences) {
    eng::GameObject& truck = store.createObject("Truck");
    eng::GameObject& cab = store.createObject("Cab", &truck);
    Probe& probe = cab.addComponent<Probe>();
    probe.startSequence(probe.ticking());
    frame();
    EXPECT_EQ(sequences.runningCount(), 1u);
    EXPECT_EQ(store.findByPath("Truck/Cab"), &cab);
    calls().clear();
    // Cab goes inactive through its parent, during this call and not at the end of the frame.
    // Truck has no probe and so records nothing. The sequence is ended, not paused.
    truck.setActive(false);
    EXPECT_EQ(calls(), (Calls{"Cab.onDisable"}));
    EXPECT_EQ(sequences.runningCount(), 0u);
    EXPECT_EQ(store.find("Cab"), nullptr) << "find sees active objects only";
    EXPECT_EQ(store.findByPath("Truck/Cab"), &cab) << "a path finds inactive ones too";
    frame();
    EXPECT_EQ(calls(), (Calls{"Cab.onDisable"}));
    truck.setActive(true);
    frame();
    // Switching on again repeats onEnable but neither awake nor start. No "Cab.tick" appears,
    // since the ended sequence does not come back with its object.
    EXPECT_EQ(calls(), (Calls{"Cab.onDisable", "Cab.onEnable", "Cab.fixedUpdate", "Cab.update"}));
}

TEST_F(ObjectStoreTest, ADelayedDestroyWaitsForTheGameTime) {
    eng::GameObject& crate = store.createObject("Crate");
    // With frames of 0.1 the clock stands at 0.1 and 0.2 after two frames, both short of 0.25, so
    // the crate is still there. The third frame reaches 0.3 and removes it.
    store.destroy(crate, 0.25);
    frame();
    frame();
    EXPECT_EQ(store.find("Crate"), &crate);
    frame();
    EXPECT_EQ(store.find("Crate"), nullptr);
}

TEST_F(ObjectStoreTest, ABuildIsHeldBackUntilActivatedAndMakesRoomForItsWorldRecords) {
    std::vector<std::pair<std::size_t, std::size_t>> reserved;
    store.setReserveForBuild([&](std::size_t colliders, std::size_t bodies) {
        reserved.emplace_back(colliders, bodies);
    });
    eng::GameObject& root = store.createBuilding("Level", nullptr, 2, 1);
    eng::GameObject& ground = store.createBuilding("Ground", &root);
    ground.addComponent<FakeCollider>();
    ground.addComponent<Probe>();
    eng::GameObject& truck = store.createBuilding("Truck", &root);
    truck.addComponent<FakeCollider>();
    truck.addComponent<FakeBody>();
    EXPECT_TRUE(calls().empty()) << "nothing wakes while the file is being built";
    // The finished tree is first placed at the scene's root and then activated; Ground and Truck
    // come along as children of the root.
    store.placeAtRoot(root);
    eng::GameObject* roots[] = {&root};
    store.activateBuilt(roots);
    // The callback ran once for the whole build, with the totals: two colliders, on Ground and
    // Truck, and one body, on Truck.
    EXPECT_EQ(reserved, (std::vector<std::pair<std::size_t, std::size_t>>{{2, 1}}));
    EXPECT_EQ(calls(), (Calls{"Ground.awake", "Ground.onEnable"}));
    // The counts start again: a build discarded takes back what it counted.
    eng::GameObject& spare = store.createBuilding("Spare", nullptr);
    spare.addComponent<FakeBody>();
    store.discardBuilt(spare);
    eng::GameObject& next = store.createBuilding("Next", nullptr);
    next.addComponent<FakeCollider>();
    store.placeAtRoot(next);
    eng::GameObject* more[] = {&next};
    store.activateBuilt(more);
    // One collider and no body, from Next alone. Counts left over from Level would give 3
    // colliders, and a body still counted for the discarded Spare would make the second number 1.
    EXPECT_EQ(reserved.back(), (std::pair<std::size_t, std::size_t>{1, 0}));
}

TEST_F(ObjectStoreTest, ReplacingTheActiveSceneUnloadsItButKeepsThePersistentObjects) {
    store.createObject("Old").addComponent<Probe>();
    eng::GameObject& keeper = store.createObject("Keeper");
    store.dontDestroyOnLoad(keeper);
    frame();
    calls().clear();
    // The store takes ownership of the new scene. The old one is unloaded within this call: Old is
    // disabled and destroyed without waiting for the end of a frame, as destroy would.
    store.replaceActiveScene(std::make_unique<eng::Scene>("Next", 1));
    EXPECT_EQ(calls(), (Calls{"Old.onDisable", "Old.onDestroy"}));
    EXPECT_EQ(store.activeScene().name(), "Next");
    EXPECT_EQ(store.find("Old"), nullptr);
    // The same address as before: the persistent object itself is carried over, not a copy of it.
    EXPECT_EQ(store.find("Keeper"), &keeper);
    EXPECT_TRUE(keeper.isPersistent());
}

} // namespace
