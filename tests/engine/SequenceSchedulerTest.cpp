// The sequence scheduler on its own: a clock the test moves by hand, owners that are not
// components, and the two resume points of a frame called as the engine calls them.
#include "engine/time/SequenceScheduler.h"

#include "engine/io/Log.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

struct Owner : eng::SequenceOwner {
    explicit Owner(std::string name) : name(std::move(name)) {}
    std::string describeSequenceOwner() const override { return name; }
    std::string name;
};

// Lives in a sequence's frame: its destructor shows that the coroutine was freed.
struct FrameGuard {
    Calls* calls;
    std::string name;
    ~FrameGuard() { calls->push_back(name + " freed"); }
};

class SchedulerTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::setEnabled(true);
        eng::Log::setStderr(false);
        eng::Log::clearLines();
    }
    void TearDown() override {
        eng::Log::setStderr(true);
        eng::Log::clearLines();
    }

    // One frame as the engine runs it: the clock moves, the due waits resume after the
    // updates, the end-of-frame waits after the GUI pass.
    void frame(double realDelta = 0.1) {
        ++clock.frameCount;
        clock.realDelta = realDelta;
        clock.realTime += realDelta;
        clock.deltaTime = realDelta * clock.timeScale;
        clock.time += clock.deltaTime;
        note("frame " + std::to_string(clock.frameCount));
        scheduler.resumeDue();
        note("gui");
        scheduler.resumeEndOfFrame();
    }
    void note(const std::string& what) { calls.push_back(what); }

    eng::Sequence waits(std::string name, eng::WaitKind kind, float seconds = 0) {
        FrameGuard guard{&calls, name};
        note(name + " begin");
        switch (kind) {
        case eng::WaitKind::GameTime:
            co_await eng::WaitForSeconds(seconds);
            break;
        case eng::WaitKind::RealTime:
            co_await eng::WaitForSecondsRealtime(seconds);
            break;
        case eng::WaitKind::EndOfFrame:
            co_await eng::WaitForEndOfFrame();
            break;
        default:
            co_await eng::NextFrame();
            break;
        }
        note(name + " end");
    }
    eng::Sequence failing() {
        co_await eng::NextFrame();
        throw std::runtime_error("brakes failed");
    }

    eng::Clock clock;
    eng::SequenceScheduler scheduler{clock};
    Calls calls;
};

TEST_F(SchedulerTest, EachKindOfWaitEndsAtItsPointOfTheFrame) {
    Owner truck("truck");
    scheduler.start(truck, waits("game", eng::WaitKind::GameTime, 0.3f));
    scheduler.start(truck, waits("real", eng::WaitKind::RealTime, 0.2f));
    scheduler.start(truck, waits("next", eng::WaitKind::NextFrame));
    scheduler.start(truck, waits("end", eng::WaitKind::EndOfFrame));
    EXPECT_EQ(scheduler.runningCount(), 4u);
    // The first steps run inside start().
    EXPECT_EQ(calls, (Calls{"game begin", "real begin", "next begin", "end begin"}));
    calls.clear();
    for (int i = 0; i < 3; ++i) {
        frame();
    }
    EXPECT_EQ(calls,
              (Calls{"frame 1", "next end", "next freed", "gui", "end end", "end freed", "frame 2",
                     "real end", "real freed", "gui", "frame 3", "game end", "game freed", "gui"}));
    EXPECT_EQ(scheduler.runningCount(), 0u);
}

TEST_F(SchedulerTest, AOneFrameWaitMadeDuringTheUpdatesResumesInTheNextFrame) {
    Owner truck("truck");
    ++clock.frameCount; // frame 1, before its resume point (an update callback starts it)
    scheduler.start(truck, waits("next", eng::WaitKind::NextFrame));
    scheduler.resumeDue();
    EXPECT_EQ(calls, (Calls{"next begin"}));
    frame();
    EXPECT_EQ(calls, (Calls{"next begin", "frame 2", "next end", "next freed", "gui"}));
}

TEST_F(SchedulerTest, GameTimeStandsStillAtTimeScaleZeroRealTimeGoesOn) {
    Owner truck("truck");
    clock.timeScale = 0;
    scheduler.start(truck, waits("game", eng::WaitKind::GameTime, 0.1f));
    scheduler.start(truck, waits("real", eng::WaitKind::RealTime, 0.1f));
    calls.clear();
    for (int i = 0; i < 5; ++i) {
        frame();
    }
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "game end"), 0);
    ASSERT_EQ(calls.size(), 5u * 2 + 2);
    EXPECT_EQ(calls[1], "real end");
    clock.timeScale = 1;
    calls.clear();
    frame();
    EXPECT_EQ(calls, (Calls{"frame 6", "game end", "game freed", "gui"}));
}

TEST_F(SchedulerTest, StopEndsOnlyThatOwnersSequencesAndFreesTheirFrames) {
    Owner a("a");
    Owner b("b");
    scheduler.start(a, waits("a1", eng::WaitKind::GameTime, 1));
    scheduler.start(b, waits("b1", eng::WaitKind::NextFrame));
    scheduler.start(a, waits("a2", eng::WaitKind::EndOfFrame));
    calls.clear();
    scheduler.stop(a);
    EXPECT_EQ(calls, (Calls{"a1 freed", "a2 freed"}));
    EXPECT_EQ(scheduler.runningCount(), 1u);
    calls.clear();
    for (int i = 0; i < 12; ++i) {
        frame();
    }
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "b1 end"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "a1 end"), 0);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "a2 end"), 0);
    // Stopping an owner with nothing running, or twice, is harmless.
    scheduler.stop(a);
    scheduler.stop(b);
    EXPECT_EQ(scheduler.runningCount(), 0u);
}

TEST_F(SchedulerTest, WaitsOverTogetherResumeInTheOrderTheyWereMade) {
    Owner truck("truck");
    // Made in this order, all over in frame 1, whatever their kind.
    scheduler.start(truck, waits("timer", eng::WaitKind::GameTime, 0.05f));
    scheduler.start(truck, waits("frame", eng::WaitKind::NextFrame));
    scheduler.start(truck, waits("clock", eng::WaitKind::RealTime, 0.05f));
    calls.clear();
    frame();
    EXPECT_EQ(calls, (Calls{"frame 1", "timer end", "timer freed", "frame end", "frame freed",
                            "clock end", "clock freed", "gui"}));
}

TEST_F(SchedulerTest, AFailingStepIsLoggedWithItsOwnerAndEnds) {
    Owner truck("the truck");
    scheduler.start(truck, failing());
    frame();
    EXPECT_EQ(scheduler.runningCount(), 0u);
    ASSERT_FALSE(eng::Log::lines().empty());
    EXPECT_EQ(eng::Log::lines().back().text, "timed sequence of the truck failed: brakes failed");
}

TEST_F(SchedulerTest, EndAllFreesEveryFrameAndASchedulerCanBeMadeAgain) {
    Owner truck("truck");
    scheduler.start(truck, waits("long", eng::WaitKind::GameTime, 100));
    calls.clear();
    scheduler.endAll();
    EXPECT_EQ(calls, (Calls{"long freed"}));
    EXPECT_EQ(scheduler.runningCount(), 0u);
    // The record is reused by the next sequence; a wait of the one that ended is not.
    scheduler.start(truck, waits("again", eng::WaitKind::NextFrame));
    frame();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "again end"), 1);
}

} // namespace
