// The engine's per-run state of the layers above, and its record of who set the time scale.
#include "engine/run/Engine.h"
#include "engine/time/Time.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

// A bare engine: no content, nothing written to disk.
class RunStateTest : public ::testing::Test {
protected:
    eng::Engine& engine() { return *engine_; }
    // The old engine is destroyed before the new one is built. A plain assignment would build the
    // second engine while the first still exists.
    void restart() {
        engine_.reset();
        engine_ = std::make_unique<eng::Engine>(eng::EngineConfig{});
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine_->runFrame();
        }
    }
    std::unique_ptr<eng::Engine> engine_ = std::make_unique<eng::Engine>(eng::EngineConfig{});
};

// The starting values are not zero, so a test can tell an object built with its initialisers from
// one that was merely zeroed.
struct Tally {
    int count = 7;
    std::string word = "start";
};

TEST_F(RunStateTest, RunStateBuildsEachTypeOnceWithItsStartingValues) {
    Tally& t = engine().runState().get<Tally>();
    EXPECT_EQ(t.count, 7);
    t.count = 12;
    t.word = "changed";
    // The same address proves that the second call returned the object made by the first, not a
    // fresh one.
    EXPECT_EQ(&engine().runState().get<Tally>(), &t);
    EXPECT_EQ(engine().runState().get<Tally>().count, 12);
    EXPECT_EQ(engine().runState().get<int>(), 0) << "each type has its own object";
}

TEST_F(RunStateTest, RunStateOfALaterEngineStartsAfresh) {
    engine().runState().get<Tally>().count = 99;
    restart();
    EXPECT_EQ(engine().runState().get<Tally>().count, 7);
    EXPECT_EQ(engine().runState().get<Tally>().word, "start");
}

TEST_F(RunStateTest, TimeScaleRemembersTheLastWriterAndTheFrame) {
    EXPECT_FALSE(engine().lastTimeScaleWrite()) << "nobody has written it yet";
    frames(3);
    eng::Time::setTimeScale(0, "PauseScript.pause");
    ASSERT_TRUE(engine().lastTimeScaleWrite());
    EXPECT_EQ(engine().lastTimeScaleWrite()->who, "PauseScript.pause");
    EXPECT_EQ(engine().lastTimeScaleWrite()->frame, 3u);
    EXPECT_EQ(engine().lastTimeScaleWrite()->scale, 0);
    EXPECT_EQ(engine().clock().timeScale, 0);

    // The last writer wins, whatever the earlier one wanted.
    frames(2);
    engine().setTimeScale(-2, "InternetManagerController.CheckInternetConnection");
    EXPECT_EQ(engine().clock().timeScale, 0) << "negative scales are taken as 0";
    EXPECT_EQ(engine().lastTimeScaleWrite()->who,
              "InternetManagerController.CheckInternetConnection");
    // The recorded frame counts the frames this engine has run: 3 before the first write and 2
    // more before this one make 5.
    EXPECT_EQ(engine().lastTimeScaleWrite()->frame, 5u);
    eng::Time::setTimeScale(0.5f, "levelndscript.start");
    EXPECT_EQ(engine().lastTimeScaleWrite()->who, "levelndscript.start");
    // 0.5 has an exact binary form, so the stored scale can be compared with the literal without a
    // tolerance.
    EXPECT_EQ(engine().lastTimeScaleWrite()->scale, 0.5);
    EXPECT_EQ(engine().clock().timeScale, 0.5);

    // With no name given the write is still recorded, under a fixed text, so the older name does
    // not linger.
    eng::Time::setTimeScale(1);
    EXPECT_EQ(engine().lastTimeScaleWrite()->who, "unnamed");
}

} // namespace
