// The two touch-input queries see a press in exactly the frame it lands in.
#include "platform/touch/TouchInput.h"

#include "engine/input/Input.h"
#include "engine/run/Engine.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Asks both queries from inside the frame, as game components do.
class Probe : public eng::Component {
public:
    // Overwritten on each update, so after runFrame they hold the answers given in that frame.
    bool escape = false;
    bool space = false;
    bool primary = false;
    bool secondary = false;
    void update() override {
        escape = touch::getKeyDown("Escape");
        space = touch::getKeyDown("Space");
        primary = touch::getMouseButtonDown(0);
        secondary = touch::getMouseButtonDown(1);
    }
};

class TouchInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine = std::make_unique<eng::Engine>(eng::EngineConfig{});
        probe = &engine->createObject("Probe").addComponent<Probe>();
    }
    std::unique_ptr<eng::Engine> engine;
    // Owned by the engine's object, so it is valid only as long as engine lives.
    Probe* probe = nullptr;
};

TEST_F(TouchInputTest, AKeyIsDownForTheOneFrameItWentDownIn) {
    // The press is made before the frame that should see it; the probe asks during runFrame.
    engine->input().pressKey("Escape");
    engine->runFrame();
    EXPECT_TRUE(probe->escape);
    EXPECT_FALSE(probe->space);
    EXPECT_FALSE(probe->primary);
    // No new press comes before this frame, so the same query must now answer false.
    engine->runFrame();
    EXPECT_FALSE(probe->escape);
}

TEST_F(TouchInputTest, ThePrimaryPointerButtonIsDownForTheOneFrameItWentDownIn) {
    engine->input().pressPointer();
    engine->runFrame();
    EXPECT_TRUE(probe->primary);
    EXPECT_FALSE(probe->secondary);
    EXPECT_FALSE(probe->escape);
    engine->runFrame();
    EXPECT_FALSE(probe->primary);
}

TEST_F(TouchInputTest, NothingIsDownWithoutAPress) {
    engine->runFrame();
    EXPECT_FALSE(probe->escape);
    EXPECT_FALSE(probe->primary);
    // An index below zero is no button and answers false.
    EXPECT_FALSE(touch::getMouseButtonDown(-1));
}

} // namespace
