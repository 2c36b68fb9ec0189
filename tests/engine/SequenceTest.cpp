// Timed sequences: coroutines of a component that wait across frames.
#include "engine/time/Sequence.h"

#include "EngineTestSupport.h"
#include "engine/time/Time.h"

namespace {

using enginetest::calls;
using enginetest::callsSince;
using Calls = std::vector<std::string>;

// Tags a log entry with the current frame number, so comparing strings also checks the frame in
// which a step ran. Before the first runFrame() the number is 0, as in "door begin@0".
std::string at(const std::string& what) {
    return what + "@" + std::to_string(eng::Time::frameCount());
}

// Lives in a sequence's frame: its destructor shows that the coroutine was freed.
struct FrameGuard {
    std::string name;
    // Runs both when a coroutine finishes and when it is dropped at a co_await. The entry carries
    // no frame number, so expected lists hold a plain "door freed".
    ~FrameGuard() { calls().push_back(name + " freed"); }
};

class Steps : public eng::Component {
public:
    // The name is taken by value because a coroutine keeps its parameters in its own frame; a
    // reference to a caller's temporary string would dangle after the first co_await.
    eng::Sequence gameWait(std::string name, float seconds) {
        // Declared first, so it is destroyed after "end" has been logged. A sequence stopped
        // during the wait logs "freed" without "end".
        FrameGuard guard{name};
        calls().push_back(at(name + " begin"));
        co_await eng::WaitForSeconds(seconds);
        calls().push_back(at(name + " end"));
    }
    // Holds no FrameGuard, so stopping it leaves no entry in the log.
    eng::Sequence realWait(std::string name, float seconds) {
        calls().push_back(at(name + " begin"));
        co_await eng::WaitForSecondsRealtime(seconds);
        calls().push_back(at(name + " end"));
    }
    // Logs after each wait, so starting it adds no entry; the first one belongs to the first frame
    // that resumes it.
    eng::Sequence frames(std::string name, int count) {
        for (int i = 0; i < count; ++i) {
            co_await eng::NextFrame();
            calls().push_back(at(name));
        }
    }
    eng::Sequence endOfFrame(std::string name) {
        calls().push_back(at(name + " before"));
        co_await eng::WaitForEndOfFrame();
        calls().push_back(at(name + " end of frame"));
    }
    eng::Sequence reusedWait() {
        // One wait object is awaited twice. Each co_await must count its 0.2 s from the moment it
        // is reached, which gives frames 2 and 4 in the test.
        eng::WaitForSeconds wait(0.2f);
        co_await wait;
        calls().push_back(at("first"));
        co_await wait;
        calls().push_back(at("second"));
    }
    // Takes a pointer so that two sequences await the very same object. The coroutine copies only
    // the pointer, so the caller keeps the wait alive.
    eng::Sequence sharedWait(std::string name, const eng::WaitForSeconds* wait) {
        co_await *wait;
        calls().push_back(at(name));
    }
    // Switches its own object off inside its first step, or inside the step after one frame.
    eng::Sequence switchOffSelf(bool afterAFrame) {
        FrameGuard guard{"switcher"};
        if (afterAFrame) {
            co_await eng::NextFrame();
        }
        calls().push_back(at("switching off"));
        // Ends this sequence while its own step is still running. The coroutine frame has to last
        // until the step reaches the next co_await, or the rest of the step would run on freed
        // memory.
        gameObject().setActive(false);
        calls().push_back(at("rest of the step"));
        co_await eng::NextFrame();
        calls().push_back(at("resumed"));
    }
    eng::Sequence destroySelf() {
        FrameGuard guard{"destroyer"};
        co_await eng::NextFrame();
        // The object and its component go away here, in the middle of the component's own
        // coroutine. The next line uses only free functions and no member, so it does not depend
        // on the component.
        eng::destroyImmediate(gameObject());
        calls().push_back(at("rest of the step"));
        co_await eng::NextFrame();
        calls().push_back(at("resumed"));
    }
    eng::Sequence failing() {
        // Waiting first makes the exception leave the coroutine during runFrame() and not inside
        // startSequence().
        co_await eng::NextFrame();
        throw std::runtime_error("brakes failed");
    }
    // Starts `count` one-frame sequences from inside its own step, then waits a frame itself.
    eng::Sequence spawner(int count) {
        co_await eng::NextFrame();
        for (int i = 0; i < count; ++i) {
            // Each child runs up to its NextFrame at once, so the children's waits are all made
            // before the spawner's own wait below. That order decides who resumes first in the
            // next frame.
            startSequence(frames("child" + std::to_string(i), 1));
        }
        co_await eng::NextFrame();
        calls().push_back(at("spawner"));
    }
    eng::Sequence outer() {
        calls().push_back("outer begin");
        // The inner sequence reaches its wait before this call returns, ahead of the outer one's
        // wait, so "inner" is logged before "outer end" in frame 1.
        startSequence(frames("inner", 1));
        calls().push_back("outer after start");
        co_await eng::NextFrame();
        calls().push_back(at("outer end"));
    }
};

class SequenceTest : public enginetest::EngineTest {
protected:
    // Creates a new object on each call. The reference is no longer usable once that object has
    // been destroyed.
    Steps& steps(const std::string& name = "Runner") {
        return engine().createObject(name).addComponent<Steps>();
    }
};

TEST_F(SequenceTest, FirstStepRunsInsideStartSequenceAndTheRestAfterTheWait) {
    Steps& s = steps();
    s.startSequence(s.gameWait("door", 0.2f));
    EXPECT_EQ(calls(), (Calls{"door begin@0"}));
    EXPECT_EQ(engine().runningSequenceCount(), 1u);
    // With frames of 0.1 s, the 0.2 s wait is half over after this one and ends in frame 2.
    engine().runFrame();
    EXPECT_EQ(calls().size(), 1u);
    engine().runFrame();
    EXPECT_EQ(calls(), (Calls{"door begin@0", "door end@2", "door freed"}));
    EXPECT_EQ(engine().runningSequenceCount(), 0u);
}

// dt is the length in seconds given to each runFrame(). startInUpdate chooses between a start
// before the first frame and one inside frame 1's update(), where the clock is already one dt
// further on.
struct WaitCase {
    double dt;
    float seconds;
    bool startInUpdate;
    int endFrame;
    // GoogleTest finds this friend by argument-dependent lookup and uses it to name the case in
    // its messages.
    friend void PrintTo(const WaitCase& c, std::ostream* os) {
        *os << "dt " << c.dt << ", wait " << c.seconds << (c.startInUpdate ? " from update" : "")
            << ", ends in frame " << c.endFrame;
    }
};

class Starter : public Steps {
public:
    float seconds = 0;
    bool started = false;
    // The flag lets one update() start the wait and no later one. The test sets it beforehand when
    // it starts the wait itself.
    void update() override {
        if (!started) {
            started = true;
            startSequence(gameWait("wait", seconds));
        }
    }
};

// SequenceTest already brings in the GoogleTest base class, so only the parameter interface is
// added; TestWithParam would bring in a second copy of that base.
class WaitEndsAtFirstResumePastTarget : public SequenceTest,
                                        public ::testing::WithParamInterface<WaitCase> {};

TEST_P(WaitEndsAtFirstResumePastTarget, OnExactlyTheExpectedFrame) {
    const WaitCase& c = GetParam();
    auto& s = engine().createObject("Runner").addComponent<Starter>();
    s.seconds = c.seconds;
    if (!c.startInUpdate) {
        s.started = true;
        s.startSequence(s.gameWait("wait", c.seconds));
    }
    const std::string expected = "wait end@" + std::to_string(c.endFrame);
    for (int frame = 1; frame <= c.endFrame + 2; ++frame) {
        engine().runFrame(c.dt);
        // Looks for the exact entry with its frame number, so an end one frame early fails just
        // like a late one. For endFrame 3 the entry must be missing after frames 1 and 2 and
        // present after 3, 4 and 5.
        const bool ended = std::find(calls().begin(), calls().end(), expected) != calls().end();
        EXPECT_EQ(ended, frame >= c.endFrame) << "after frame " << frame;
    }
}

// A wait ends in the first frame that reaches its target: 0.25 s in steps of 0.1 s takes 3 frames.
// Started in frame 1's update, 0.3 s ends in frame 1 + 3 = 4, and 1.5 s at 1/60 s in 1 + 90 = 91.
// The zero wait ends in frame 1 itself, because sequences resume after the updates. Targets such
// as 0.3 are multiples of dt that binary fractions cannot hold exactly, so careless rounding would
// cost an extra frame.
INSTANTIATE_TEST_SUITE_P(
    Frames, WaitEndsAtFirstResumePastTarget,
    ::testing::Values(WaitCase{0.1, 0.3f, false, 3}, WaitCase{0.1, 0.25f, false, 3},
                      WaitCase{0.1, 0.3f, true, 4}, WaitCase{1.0 / 60, 0.5f, false, 30},
                      WaitCase{1.0 / 60, 0.1f, false, 6}, WaitCase{1.0 / 60, 1.5f, true, 91},
                      WaitCase{0.02, 1.0f, false, 50}, WaitCase{0.1, 0.0f, true, 1}));

TEST_F(SequenceTest, GameTimeWaitStandsStillAtTimeScaleZeroRealTimeWaitDoesNot) {
    Steps& s = steps();
    eng::Time::setTimeScale(0);
    s.startSequence(s.gameWait("game", 0.2f));
    s.startSequence(s.realWait("real", 0.2f));
    for (int i = 0; i < 10; ++i) {
        engine().runFrame();
    }
    EXPECT_EQ(calls(), (Calls{"game begin@0", "real begin@0", "real end@2"}));
    // At half speed each frame adds 0.05 s of game time, so the still untouched 0.2 s takes 4
    // frames after the 10 frozen ones and ends in frame 14.
    eng::Time::setTimeScale(0.5f);
    for (int i = 0; i < 4; ++i) {
        engine().runFrame();
    }
    EXPECT_EQ(callsSince(3), (Calls{"game end@14", "game freed"}));
}

// Marks the phases of a frame and starts an end-of-frame wait from its first update.
class FramePhases : public Steps {
public:
    void update() override {
        calls().push_back(at("update"));
        if (eng::Time::frameCount() == 1) {
            // Started from update(), the first step logs among the update entries, and the wait
            // still ends with this same frame.
            startSequence(endOfFrame("eof"));
        }
    }
    void lateUpdate() override { calls().push_back(at("lateUpdate")); }
    void onGui() override { calls().push_back(at("onGui")); }
};

TEST_F(SequenceTest, SequencesResumeAfterUpdateAndEndOfFrameWaitsAfterTheGuiPass) {
    auto& p = engine().createObject("Phases").addComponent<FramePhases>();
    // Started before the first frame, so it is due in frame 1 and shows where sequences resume:
    // after update() and before lateUpdate().
    p.startSequence(p.frames("next", 1));
    engine().runFrame();
    EXPECT_EQ(calls(), (Calls{"update@1", "eof before@1", "next@1", "lateUpdate@1", "onGui@1",
                              "eof end of frame@1"}));
}

TEST_F(SequenceTest, EndOfFrameWaitStartedBetweenFramesEndsWithTheNextFrame) {
    Steps& s = steps();
    s.startSequence(s.endOfFrame("eof"));
    engine().runFrame();
    EXPECT_EQ(calls(), (Calls{"eof before@0", "eof end of frame@1"}));
}

class FrameStarter : public Steps {
public:
    void update() override {
        if (eng::Time::frameCount() == 1) {
            startSequence(frames("tick", 3));
        }
    }
};

TEST_F(SequenceTest, NextFrameResumesOnceInEachFollowingFrame) {
    Steps& before = steps("Before");
    before.startSequence(before.frames("before", 3));
    // Its wait begins before frame 1 resumes its sequences, yet it must not end there: "tick@1"
    // would be wrong, although a wait of zero seconds does end in the frame that started it.
    engine().createObject("During").addComponent<FrameStarter>();
    for (int i = 0; i < 6; ++i) {
        engine().runFrame();
    }
    // Started during frame 1's update: its first frame is frame 2.
    EXPECT_EQ(calls(), (Calls{"before@1", "before@2", "tick@2", "before@3", "tick@3", "tick@4"}));
}

TEST_F(SequenceTest, AWaitObjectCanBeAwaitedAgainAndBySeveralSequences) {
    Steps& s = steps();
    s.startSequence(s.reusedWait());
    const eng::WaitForSeconds shared(0.3f);
    s.startSequence(s.sharedWait("early", &shared));
    engine().runFrame();
    // Started after frame 1, at 0.1 s, so the shared 0.3 s is over at 0.4 s, in frame 4. "second"
    // is due in that frame too and comes first, because its wait took over the place of the
    // sequence started first.
    s.startSequence(s.sharedWait("late", &shared));
    for (int i = 0; i < 5; ++i) {
        engine().runFrame();
    }
    EXPECT_EQ(calls(), (Calls{"first@2", "early@3", "second@4", "late@4"}));
}

TEST_F(SequenceTest, SwitchingTheObjectOffEndsItsSequencesForGood) {
    eng::GameObject& parent = engine().createObject("Parent");
    eng::GameObject& child = engine().createObject("Child", &parent);
    Steps& own = child.addComponent<Steps>();
    Steps& self = steps("Self");
    own.startSequence(own.gameWait("child", 0.2f));
    self.startSequence(self.gameWait("self", 0.2f));
    engine().runFrame();
    parent.setActive(false); // an ancestor switched off
    self.gameObject().setActive(false);
    EXPECT_EQ(engine().runningSequenceCount(), 0u);
    EXPECT_EQ(callsSince(2), (Calls{"child freed", "self freed"}));
    parent.setActive(true);
    self.gameObject().setActive(true);
    // Runs well past the 0.2 s target, so a sequence that was only paused by the switch would show
    // itself here.
    for (int i = 0; i < 5; ++i) {
        engine().runFrame();
    }
    EXPECT_EQ(calls().size(), 4u) << "nothing resumes after switching back on";
}

TEST_F(SequenceTest, DestroyEndsTheSequenceAtTheEndOfTheFrame) {
    Steps& s = steps();
    s.startSequence(s.gameWait("deferred", 0.5f));
    // Destruction is deferred: the sequence still counts as running right after this call and is
    // gone after the next frame.
    engine().destroy(s.gameObject());
    EXPECT_EQ(engine().runningSequenceCount(), 1u);
    engine().runFrame();
    EXPECT_EQ(engine().runningSequenceCount(), 0u);
    for (int i = 0; i < 6; ++i) {
        engine().runFrame();
    }
    EXPECT_EQ(calls(), (Calls{"deferred begin@0", "deferred freed"}));
}

TEST_F(SequenceTest, DestroyImmediateEndsTheSequenceAtOnce) {
    Steps& s = steps();
    s.startSequence(s.gameWait("now", 0.5f));
    engine().runFrame();
    engine().destroyImmediate(s.gameObject());
    EXPECT_EQ(calls(), (Calls{"now begin@0", "now freed"}));
    EXPECT_EQ(engine().runningSequenceCount(), 0u);
    for (int i = 0; i < 6; ++i) {
        engine().runFrame();
    }
    EXPECT_EQ(calls().size(), 2u);
}

TEST_F(SequenceTest, SequenceSwitchingItsOwnObjectOffFinishesTheStepAndNeverResumes) {
    for (bool afterAFrame : {false, true}) {
        SCOPED_TRACE(afterAFrame ? "in a later step" : "in the first step");
        // Both passes share one log, but frames go on counting. The first pass runs 2 + 3 = 5
        // frames, so the second starts at frame 5 and expects "@6".
        calls().clear();
        Steps& s = steps(afterAFrame ? "Later" : "First");
        const std::uint64_t startFrame = eng::Time::frameCount();
        s.startSequence(s.switchOffSelf(afterAFrame));
        for (int i = 0; i < 2; ++i) {
            engine().runFrame();
        }
        const std::string frame = "@" + std::to_string(startFrame + (afterAFrame ? 1 : 0));
        EXPECT_EQ(calls(),
                  (Calls{"switching off" + frame, "rest of the step" + frame, "switcher freed"}));
        EXPECT_EQ(engine().runningSequenceCount(), 0u);
        s.gameObject().setActive(true);
        for (int i = 0; i < 3; ++i) {
            engine().runFrame();
        }
        EXPECT_EQ(calls().size(), 3u);
    }
}

TEST_F(SequenceTest, SequenceDestroyingItsOwnObjectFinishesTheStepAndNeverResumes) {
    Steps& s = steps();
    // The handle can still be asked whether the object exists after its destruction, which the
    // plain reference cannot.
    eng::Handle<eng::GameObject> object(s.gameObject());
    s.startSequence(s.destroySelf());
    for (int i = 0; i < 4; ++i) {
        engine().runFrame();
    }
    EXPECT_FALSE(object);
    EXPECT_EQ(calls(), (Calls{"rest of the step@1", "destroyer freed"}));
    EXPECT_EQ(engine().runningSequenceCount(), 0u);
}

TEST_F(SequenceTest, SceneUnloadEndsTheSequencesOfItsObjects) {
    writeBuild({{"Yard", R"({"objects": [{"name": "Gate"}]})"},
                {"Road", R"({"objects": [{"name": "Sign"}]})"}});
    loadNow("Yard");
    eng::GameObject* gate = engine().find("Gate");
    ASSERT_NE(gate, nullptr);
    Steps& s = gate->addComponent<Steps>();
    s.startSequence(s.gameWait("gate", 0.5f));
    s.startSequence(s.frames("gate tick", 10));
    // Unloading Yard has to end both sequences before they can resume; a "gate tick" entry would
    // mean that one ran during the load. Only the timed wait has a guard, hence a single "freed".
    loadNow("Road");
    EXPECT_EQ(engine().runningSequenceCount(), 0u);
    for (int i = 0; i < 6; ++i) {
        engine().runFrame();
    }
    EXPECT_EQ(calls(), (Calls{"gate begin@1", "gate freed"}));
}

TEST_F(SequenceTest, ManySequencesOnOneComponentRunSideBySideAndStopTogether) {
    Steps& s = steps();
    s.startSequence(s.gameWait("a", 0.1f));
    s.startSequence(s.gameWait("b", 0.3f));
    s.startSequence(s.realWait("c", 0.2f));
    // Adds no entry when started, so the four begin entries of the others are what callsSince(4)
    // skips.
    s.startSequence(s.frames("tick", 100));
    s.startSequence(s.gameWait("long", 5.0f));
    EXPECT_EQ(engine().runningSequenceCount(), 5u);
    for (int i = 0; i < 3; ++i) {
        engine().runFrame();
    }
    // Within a frame, sequences resume in the order in which they began their waits.
    EXPECT_EQ(callsSince(4), (Calls{"a end@1", "a freed", "tick@1", "c end@2", "tick@2", "b end@3",
                                    "b freed", "tick@3"}));
    EXPECT_EQ(engine().runningSequenceCount(), 2u);
    // The ticking sequence has no guard, so "long freed" is the last entry. If it were still
    // running, the next frame would add "tick@4".
    s.stopAllSequences();
    EXPECT_EQ(engine().runningSequenceCount(), 0u);
    EXPECT_EQ(calls().back(), "long freed");
    engine().runFrame();
    EXPECT_EQ(calls().back(), "long freed");
}

TEST_F(SequenceTest, SequenceStartedInsideAStepRunsItsFirstStepAtOnce) {
    Steps& s = steps();
    s.startSequence(s.outer());
    EXPECT_EQ(calls(), (Calls{"outer begin", "outer after start"}));
    engine().runFrame();
    EXPECT_EQ(callsSince(2), (Calls{"inner@1", "outer end@1"}));
    EXPECT_EQ(engine().runningSequenceCount(), 0u);
}

TEST_F(SequenceTest, StartingOnAnInactiveObjectIsRefused) {
    Steps& s = steps();
    s.gameObject().setActive(false);
    // Calling gameWait() only creates the coroutine. When the start is refused its body is never
    // entered, so there is not even a guard to log "off freed".
    s.startSequence(s.gameWait("off", 0.1f));
    EXPECT_EQ(engine().runningSequenceCount(), 0u);
    EXPECT_TRUE(enginetest::logged("cannot start"));
    engine().runFrame();
    engine().runFrame();
    EXPECT_TRUE(calls().empty()) << "not even the first step runs";
}

TEST_F(SequenceTest, AFailingStepIsLoggedAndEndsTheSequence) {
    Steps& s = steps();
    s.startSequence(s.failing());
    // The engine has to catch the exception itself; if it left runFrame(), the test would fail at
    // this line.
    engine().runFrame();
    EXPECT_TRUE(enginetest::logged("brakes failed"));
    EXPECT_EQ(engine().runningSequenceCount(), 0u);
}

// Waits that are over in the same frame resume in the order one list of waits
// would have: a wait made while a sequence resumes takes that sequence's place
// (in the order made), others go to the end, whatever kind of wait each is.
TEST_F(SequenceTest, WaitsOverInTheSameFrameResumeInTheOrderOfOneListOfWaits) {
    Steps& s = steps();
    s.startSequence(s.gameWait("timer", 0.25f)); // over in frame 3 (dt 0.1)
    s.startSequence(s.spawner(40));              // 40 children in frame 1, all due in frame 2
    s.startSequence(s.frames("ticker", 3));
    s.startSequence(s.realWait("clock", 0.15f)); // over in frame 2
    for (int i = 0; i < 3; ++i) {
        engine().runFrame();
    }
    // The waits start out as timer, spawner, ticker, clock. In frame 1 the spawner's place is
    // taken by its 40 children and then its own second wait, so frame 2 runs children, spawner,
    // ticker, clock. The timer kept the first place and therefore ends ahead of the ticker in
    // frame 3.
    Calls want{"timer begin@0", "clock begin@0", "ticker@1"};
    for (int i = 0; i < 40; ++i) {
        want.push_back("child" + std::to_string(i) + "@2");
    }
    for (const char* later :
         {"spawner@2", "ticker@2", "clock end@2", "timer end@3", "timer freed", "ticker@3"}) {
        want.push_back(later);
    }
    EXPECT_EQ(calls(), want);
}

} // namespace
