// The life of a component: which callbacks run, in which order, in which frame.
#include "EngineTestSupport.h"
#include "engine/time/Time.h"

namespace {

using enginetest::calls;
using enginetest::callsSince;
using enginetest::note;
using enginetest::Recorder;
using Calls = std::vector<std::string>;

// Works on one shared call list: a Recorder adds "object.callback" for each callback it gets, and
// callsSince(n) gives the entries from index n on. The tests count on an empty list at their
// start, so each offset is the number of entries made before.
class LifecycleTest : public enginetest::EngineTest {};

TEST_F(LifecycleTest, AComponentLivesThroughAwakeEnableStartFramesAndDestroy) {
    eng::GameObject& truck = engine().createObject("Truck");
    truck.addComponent<Recorder>();
    // Awake and onEnable run inside addComponent on an active object.
    EXPECT_EQ(calls(), (Calls{"Truck.awake", "Truck.onEnable"}));

    engine().runFrame();
    // Index 2 skips awake and onEnable. Start is held back until the first frame, where it comes
    // ahead of update.
    EXPECT_EQ(callsSince(2),
              (Calls{"Truck.start", "Truck.update", "Truck.lateUpdate", "Truck.onGui"}));

    engine().runFrame();
    // Start runs once only.
    EXPECT_EQ(callsSince(6), (Calls{"Truck.update", "Truck.lateUpdate", "Truck.onGui"}));

    engine().destroy(truck);
    // 2 entries from adding, 4 from the first frame and 3 from the second; destroy itself has
    // added nothing yet.
    EXPECT_EQ(calls().size(), 9u) << "destroy is deferred to the end of the frame";
    engine().runFrame();
    // An object marked for destruction still gets its whole frame, and only then onDisable and
    // onDestroy.
    EXPECT_EQ(callsSince(9), (Calls{"Truck.update", "Truck.lateUpdate", "Truck.onGui",
                                    "Truck.onDisable", "Truck.onDestroy"}));
    engine().runFrame();
    // 9 + 5 = 14: the object is gone, so another frame adds no entry.
    EXPECT_EQ(calls().size(), 14u);
}

TEST_F(LifecycleTest, ComponentsStartInCreationOrderBeforeAnyUpdate) {
    engine().createObject("A").addComponent<Recorder>();
    engine().createObject("B").addComponent<Recorder>();
    engine().runFrame();
    // Awake and onEnable of both objects fill the first 4 entries. The frame goes phase by phase,
    // not object by object, so B has started before A's first update.
    EXPECT_EQ(callsSince(4), (Calls{"A.start", "B.start", "A.update", "B.update", "A.lateUpdate",
                                    "B.lateUpdate", "A.onGui", "B.onGui"}));
}

TEST_F(LifecycleTest, InactiveObjectWaitsForActivationBeforeAwakeAndStart) {
    eng::GameObject& go = engine().createObject("Crate");
    // Must come before addComponent, which would otherwise run awake and onEnable right away.
    go.setActive(false);
    go.addComponent<Recorder>();
    engine().runFrame();
    engine().runFrame();
    EXPECT_TRUE(calls().empty());

    go.setActive(true);
    // Activation makes up for both calls inside setActive, without a frame; start still waits for
    // the next one.
    EXPECT_EQ(calls(), (Calls{"Crate.awake", "Crate.onEnable"}));
    engine().runFrame();
    EXPECT_EQ(callsSince(2),
              (Calls{"Crate.start", "Crate.update", "Crate.lateUpdate", "Crate.onGui"}));
}

TEST_F(LifecycleTest, ChildOfInactiveParentStartsWhenTheParentIsSwitchedOn) {
    eng::GameObject& parent = engine().createObject("Panel");
    parent.setActive(false);
    eng::GameObject& child = engine().createObject("Label", &parent);
    child.addComponent<Recorder>();
    // The child's own switch stays on while the parent's is off. Awake goes by the combined state,
    // not by activeSelf.
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    engine().runFrame();
    EXPECT_TRUE(calls().empty());

    parent.setActive(true);
    engine().runFrame();
    EXPECT_EQ(calls(), (Calls{"Label.awake", "Label.onEnable", "Label.start", "Label.update",
                              "Label.lateUpdate", "Label.onGui"}));
}

TEST_F(LifecycleTest, SwitchingOffAndOnDisablesAndEnablesButNeverStartsAgain) {
    eng::GameObject& go = engine().createObject("Lamp");
    go.addComponent<Recorder>();
    engine().runFrame();
    // Drops the 6 entries of awake, onEnable and the first frame, so the lists below hold only
    // what switching causes.
    calls().clear();

    go.setActive(false);
    EXPECT_EQ(calls(), (Calls{"Lamp.onDisable"}));
    engine().runFrame();
    EXPECT_EQ(calls().size(), 1u) << "no frame callbacks while switched off";

    go.setActive(true);
    engine().runFrame();
    // The frame spent switched off left no entry, and neither awake nor start comes a second time.
    EXPECT_EQ(calls(), (Calls{"Lamp.onDisable", "Lamp.onEnable", "Lamp.update", "Lamp.lateUpdate",
                              "Lamp.onGui"}));

    // The same through the component's own switch.
    calls().clear();
    auto* rec = go.getComponent<Recorder>();
    // The object stays active here, so only the component's switch can cause onDisable and keep
    // the next frame empty.
    rec->setEnabled(false);
    engine().runFrame();
    rec->setEnabled(true);
    engine().runFrame();
    EXPECT_EQ(calls(), (Calls{"Lamp.onDisable", "Lamp.onEnable", "Lamp.update", "Lamp.lateUpdate",
                              "Lamp.onGui"}));
}

TEST_F(LifecycleTest, ComponentDisabledBeforeItsFirstFrameStartsOnlyOnceReEnabled) {
    eng::GameObject& go = engine().createObject("Sign");
    auto& rec = go.addComponent<Recorder>();
    rec.setEnabled(false);
    engine().runFrame();
    engine().runFrame();
    EXPECT_EQ(calls(), (Calls{"Sign.awake", "Sign.onEnable", "Sign.onDisable"}));

    rec.setEnabled(true);
    engine().runFrame();
    // The owed start outlasts two frames without running, then comes in the first frame after
    // enabling, before update.
    EXPECT_EQ(callsSince(3), (Calls{"Sign.onEnable", "Sign.start", "Sign.update", "Sign.lateUpdate",
                                    "Sign.onGui"}));
}

TEST_F(LifecycleTest, ObjectSwitchedOffBeforeItsFirstFrameStartsAfterActivation) {
    eng::GameObject& go = engine().createObject("Gate");
    go.addComponent<Recorder>();
    // Same case through the object's switch: the owed start must survive deactivation, and awake
    // must not run again on activation.
    go.setActive(false);
    engine().runFrame();
    EXPECT_EQ(calls(), (Calls{"Gate.awake", "Gate.onEnable", "Gate.onDisable"}));
    go.setActive(true);
    engine().runFrame();
    EXPECT_EQ(callsSince(3), (Calls{"Gate.onEnable", "Gate.start", "Gate.update", "Gate.lateUpdate",
                                    "Gate.onGui"}));
}

// Component overriding only some callbacks, for the per-callback lists.
class StartOnly : public eng::Component {
public:
    void start() override { note(*this, "start"); }
};
class UpdateCounter : public eng::Component {
public:
    int updates = 0;
    void update() override { ++updates; }
};
// Overrides update through an intermediate class: must still be dispatched.
class DerivedCounter : public UpdateCounter {};
class FixedCounter : public eng::Component {
public:
    int steps = 0;
    void fixedUpdate() override { ++steps; }
};

TEST_F(LifecycleTest, CallbackMaskNamesExactlyTheOverriddenCallbacks) {
    using eng::detail::callbackMaskOf;
    // The base class declares the callbacks but overrides none, so no bit is set.
    EXPECT_EQ(callbackMaskOf<eng::Component>(), 0u);
    EXPECT_EQ(callbackMaskOf<StartOnly>(), static_cast<std::uint32_t>(eng::kCbStart));
    EXPECT_EQ(callbackMaskOf<UpdateCounter>(), static_cast<std::uint32_t>(eng::kCbUpdate));
    // DerivedCounter has no update of its own; looking only at what the class itself declares
    // would give 0 here.
    EXPECT_EQ(callbackMaskOf<DerivedCounter>(), static_cast<std::uint32_t>(eng::kCbUpdate));
    EXPECT_EQ(callbackMaskOf<FixedCounter>(), static_cast<std::uint32_t>(eng::kCbFixedUpdate));
    // Recorder leaves out fixedUpdate, so that bit is missing; Phases further down adds its own.
    EXPECT_EQ(callbackMaskOf<Recorder>(),
              static_cast<std::uint32_t>(eng::kCbAwake | eng::kCbOnEnable | eng::kCbStart |
                                         eng::kCbUpdate | eng::kCbLateUpdate | eng::kCbOnGui |
                                         eng::kCbOnDisable | eng::kCbOnDestroy));
}

TEST_F(LifecycleTest, OnlyComponentsThatOverrideUpdateAreUpdated) {
    eng::GameObject& go = engine().createObject("Mixed");
    go.addComponent<StartOnly>();
    auto& direct = go.addComponent<UpdateCounter>();
    auto& derived = go.addComponent<DerivedCounter>();
    for (int i = 0; i < 3; ++i) {
        engine().runFrame();
    }
    EXPECT_EQ(calls(), (Calls{"Mixed.start"}));
    EXPECT_EQ(direct.updates, 3);
    EXPECT_EQ(derived.updates, 3);
}

TEST_F(LifecycleTest, FixedStepsFollowGameTimeAndStopAtTimeScaleZero) {
    auto& fixed = engine().createObject("Body").addComponent<FixedCounter>();
    auto& updates = engine().createObject("Clock").addComponent<UpdateCounter>();
    engine().runFrame(); // 0.1 s: five steps of 0.02 s
    EXPECT_EQ(fixed.steps, 5);
    eng::Time::setTimeScale(0.5f);
    engine().runFrame(); // 0.05 game s: two steps, 0.01 s carried over
    engine().runFrame(); // 0.06 s: three steps
    // 5 + 2 + 3 steps. Without the carried 0.01 s the third frame would give only two, and the
    // total would be 9.
    EXPECT_EQ(fixed.steps, 10);
    eng::Time::setTimeScale(0);
    engine().runFrame();
    engine().runFrame();
    EXPECT_EQ(fixed.steps, 10) << "no physics steps while the time scale is 0";
    EXPECT_EQ(updates.updates, 5) << "per-frame callbacks go on at time scale 0";
    EXPECT_FLOAT_EQ(eng::Time::deltaTime(), 0.0f);
    EXPECT_FLOAT_EQ(eng::Time::unscaledDeltaTime(), 0.1f);
    EXPECT_EQ(eng::Time::frameCount(), 5u);
    // Game time is 0.1 + 0.05 + 0.05 + 0 + 0 = 0.2 s, whereas the unscaled clock adds 0.1 s for
    // each of the five frames.
    EXPECT_NEAR(eng::Time::time(), 0.2, 1e-6);
    EXPECT_NEAR(eng::Time::unscaledTime(), 0.5, 1e-6);
}

// Destroys the object named `victim` at once from its update.
class Killer : public eng::Component {
public:
    std::string victim;
    void update() override {
        note(*this, "update");
        // Once the victim is gone find gives null, so later updates only leave their note.
        if (eng::GameObject* go = eng::find(victim)) {
            eng::destroyImmediate(*go);
        }
    }
};

TEST_F(LifecycleTest, ObjectDestroyedAtOnceDuringUpdateIsNotUpdatedLaterInThatFrame) {
    // Created first, so Hunter updates before Prey; in the other order Prey would have had its
    // update before being destroyed.
    engine().createObject("Hunter").addComponent<Killer>().victim = "Prey";
    engine().createObject("Prey").addComponent<Recorder>();
    engine().runFrame();
    // Prey has started, but its turn in the update pass has not come. Destruction must take it out
    // of that pass, and out of lateUpdate and onGui as well.
    EXPECT_EQ(calls(), (Calls{"Prey.awake", "Prey.onEnable", "Prey.start", "Hunter.update",
                              "Prey.onDisable", "Prey.onDestroy"}));
    engine().runFrame();
    EXPECT_EQ(calls().size(), 7u);
    EXPECT_EQ(calls().back(), "Hunter.update");
}

// Adds a recorder to a new object from its own start.
class Spawner : public eng::Component {
public:
    void start() override { engine().createObject("Spawned").addComponent<Recorder>(); }
    void update() override {
        if (!spawnedInUpdate) {
            // Set before creating and never cleared, so one Spawner makes a single "Late" object
            // however many frames run.
            spawnedInUpdate = true;
            engine().createObject("Late").addComponent<Recorder>();
        }
    }
    bool spawnedInUpdate = false;

private:
    // A component cannot reach the fixture's engine(), so this helper of the same name asks for
    // the current engine instead.
    static eng::Engine& engine() { return eng::Engine::current(); }
};

TEST_F(LifecycleTest, ComponentsCreatedDuringStartsStartInThatPassThoseFromUpdateNextFrame) {
    engine().createObject("Factory").addComponent<Spawner>();
    engine().runFrame();
    // The factory started first, so it updates first and makes "Late" before "Spawned" updates.
    EXPECT_EQ(calls(),
              (Calls{"Spawned.awake", "Spawned.onEnable", "Spawned.start", "Late.awake",
                     "Late.onEnable", "Spawned.update", "Spawned.lateUpdate", "Spawned.onGui"}));
    // "Late" was awake and enabled in the last frame but not started, so it got no update there.
    // Its start comes first now, and the passes then go in creation order, "Spawned" before
    // "Late".
    engine().runFrame();
    EXPECT_EQ(callsSince(8),
              (Calls{"Late.start", "Spawned.update", "Late.update", "Spawned.lateUpdate",
                     "Late.lateUpdate", "Spawned.onGui", "Late.onGui"}));
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesTheObjectAndItsOtherComponents) {
    eng::GameObject& go = engine().createObject("Rig");
    auto& rec = go.addComponent<Recorder>();
    auto& counter = go.addComponent<UpdateCounter>();
    engine().runFrame();
    // The reference rec dangles once the component is destroyed, so the check after the frame goes
    // through the handle, which turns false.
    eng::Handle<Recorder> recHandle(rec);
    engine().destroy(rec);
    EXPECT_TRUE(recHandle) << "component destroy is deferred too";
    engine().runFrame();
    EXPECT_FALSE(recHandle);
    EXPECT_EQ(go.getComponent<Recorder>(), nullptr);
    EXPECT_EQ(go.getComponent<UpdateCounter>(), &counter);
    EXPECT_EQ(go.components().size(), 1u);
    // Index 6 skips the 2 entries from adding and the 4 of the first frame.
    EXPECT_EQ(callsSince(6), (Calls{"Rig.update", "Rig.lateUpdate", "Rig.onGui", "Rig.onDisable",
                                    "Rig.onDestroy"}));
    engine().runFrame();
    EXPECT_EQ(counter.updates, 3);
}

TEST_F(LifecycleTest, DestroyingAParentTakesItsChildrenAlong) {
    eng::GameObject& parent = engine().createObject("Trailer");
    eng::GameObject& child = engine().createObject("Wheel", &parent);
    child.addComponent<Recorder>();
    eng::Handle<eng::GameObject> childHandle(child);
    engine().runFrame();
    calls().clear();
    // Both callbacks of the child have run by the time this returns; no frame follows that could
    // run them.
    engine().destroyImmediate(parent);
    EXPECT_FALSE(childHandle);
    EXPECT_EQ(calls(), (Calls{"Wheel.onDisable", "Wheel.onDestroy"}));
}

// A throwing callback is reported and does not stop the others.
class Thrower : public eng::Component {
public:
    void update() override { throw std::runtime_error("wheel fell off"); }
};

TEST_F(LifecycleTest, AFailingCallbackIsLoggedAndTheFrameGoesOn) {
    // Created before "Fine", so the exception comes while the update of "Fine" is still due.
    engine().createObject("Broken").addComponent<Thrower>();
    auto& counter = engine().createObject("Fine").addComponent<UpdateCounter>();
    engine().runFrame();
    EXPECT_EQ(counter.updates, 1);
    EXPECT_TRUE(enginetest::logged("wheel fell off"));
    EXPECT_TRUE(enginetest::logged("update of"));
}

} // namespace

namespace {

// Switches another object off and on again from its update (a common way to restart it).
class Toggler : public eng::Component {
public:
    // Has to be set before the first frame, since update uses it without a null check.
    eng::GameObject* other = nullptr;
    void update() override {
        note(*this, "update");
        // Leaving and rejoining in the middle of the update pass could go wrong in two ways: a
        // second update for an object already done, or none for one still waiting.
        other->setActive(false);
        other->setActive(true);
    }
};

TEST_F(LifecycleTest, ObjectSwitchedOffAndOnDuringUpdateIsUpdatedOnceInThatFrame) {
    // In the first round "Other" is updated before "Switch" toggles it, in the second round after.
    for (bool otherFirst : {true, false}) {
        SCOPED_TRACE(otherFirst ? "already updated this frame" : "not yet updated this frame");
        calls().clear();
        eng::GameObject* first = &engine().createObject(otherFirst ? "Other" : "Switch");
        eng::GameObject* second = &engine().createObject(otherFirst ? "Switch" : "Other");
        eng::GameObject* other = otherFirst ? first : second;
        eng::GameObject* toggler = otherFirst ? second : first;
        other->addComponent<UpdateCounter>();
        toggler->addComponent<Toggler>().other = other;
        auto* counter = other->getComponent<UpdateCounter>();
        for (int frame = 1; frame <= 3; ++frame) {
            engine().runFrame();
            // Checked after each frame, so a skipped update cannot be balanced by a double one
            // later.
            EXPECT_EQ(counter->updates, frame);
        }
        // The next round uses the same names, so it must start without these two objects.
        engine().destroyImmediate(*first);
        engine().destroyImmediate(*second);
    }
}

} // namespace

namespace {

class PhaseHook : public eng::FrameHook {
public:
    void beforeFrame() override { calls().push_back("hook.beforeFrame"); }
    void fixedStep(double dt) override {
        // to_string writes six decimals, so a step of 0.02 appears as 0.020000.
        calls().push_back("hook.fixedStep " + std::to_string(dt));
    }
    void afterFrame() override { calls().push_back("hook.afterFrame"); }
};

// Marks every phase of the frame it takes part in.
class Phases : public Recorder {
public:
    void fixedUpdate() override { note(*this, "fixedUpdate"); }
    void update() override {
        // Keeps Recorder's own "update" note, which this override would otherwise replace.
        Recorder::update();
        if (!started) {
            started = true;
            startSequence(afterUpdate());
            startSequence(endOfFrame());
            // Deferred, so both sequences, lateUpdate and onGui still run before onDisable.
            eng::destroy(gameObject());
        }
    }
    // Due at once: resumes in this frame's sequence pass.
    eng::Sequence afterUpdate() {
        co_await eng::WaitForSeconds(0);
        note(*this, "sequence");
    }
    eng::Sequence endOfFrame() {
        // Resumes after onGui but before the deferred destruction, so the object is still there to
        // be noted.
        co_await eng::WaitForEndOfFrame();
        note(*this, "endOfFrame");
    }
    bool started = false;
};

TEST_F(LifecycleTest, AFrameRunsItsPhasesInTheDocumentedOrder) {
    PhaseHook hook;
    // The engine is given the address of a local, so the hook must be removed before the test
    // returns.
    engine().addHook(&hook);
    engine().createObject("P").addComponent<Phases>();
    calls().clear();
    engine().runFrame(0.02); // exactly one fixed step
    EXPECT_EQ(calls(),
              (Calls{"hook.beforeFrame", "P.start", "P.fixedUpdate", "hook.fixedStep 0.020000",
                     "P.update", "P.sequence", "P.lateUpdate", "P.onGui", "P.endOfFrame",
                     "P.onDisable", "P.onDestroy", "hook.afterFrame"}));
    engine().removeHook(&hook);
    // "P" was destroyed at the end of the frame above, which leaves the hook as the one possible
    // source of new entries.
    const std::size_t before = calls().size();
    engine().runFrame(0.02);
    EXPECT_EQ(calls().size(), before) << "a removed hook is not called";
}

} // namespace
