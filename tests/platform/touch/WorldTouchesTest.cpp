// Which touches are the world's: a finger that goes down on the screen UI stays the UI's
// until it is lifted, wherever it is dragged; one that goes down elsewhere is the world's,
// also when it is dragged over the UI. The screen: 1920 x 1080, a pedal in its bottom-right
// corner (x from 1720, y from 880).
#include "platform/touch/WorldTouches.h"

#include "engine/core/GameObject.h"
#include "engine/run/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UI.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

using P = eng::TouchPhase;

class WorldTouchesTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine = std::make_unique<eng::Engine>(eng::EngineConfig{});
        eng::GameObject& canvas = engine->createObject("Canvas");
        canvas.addComponent<eng::Canvas>();
        eng::GameObject& pedal = engine->createObject("Pedal", &canvas);
        auto& rt = pedal.addComponent<eng::RectTransform>();
        rt.anchorMin = {0.9f, 0.8f}; // 1728.. x 864..
        pedal.addComponent<eng::Image>();
    }
    // The world's finger ids of a frame with these touches.
    std::vector<int> frame(std::vector<eng::Touch> touches) {
        engine->input().setTouches(std::move(touches));
        engine->runFrame();
        std::vector<int> ids;
        for (const eng::Touch& t : world.update(*engine)) {
            ids.push_back(t.fingerId);
        }
        return ids;
    }

    std::unique_ptr<eng::Engine> engine;
    touch::WorldTouches world;
};

TEST_F(WorldTouchesTest, AFingerThatWentDownOnTheUiStaysItsUntilLifted) {
    const eng::Vec2 pedal{1800, 950}, view{600, 400};
    using Ids = std::vector<int>;
    EXPECT_EQ(frame({{0, P::Began, pedal, {}}, {1, P::Began, view, {}}}), (Ids{1}));
    EXPECT_EQ(frame({{0, P::Moved, view, {-1200, -550}}, {1, P::Moved, pedal, {1200, 550}}}),
              (Ids{1}))
        << "dragged off the pedal it is still the pedal's; over it the other is still the world's";
    EXPECT_EQ(frame({{0, P::Ended, view, {}}, {1, P::Stationary, pedal, {}}}), (Ids{1}))
        << "not even in the frame it is lifted";
    EXPECT_EQ(frame({{0, P::Began, view, {}}, {1, P::Stationary, pedal, {}}}), (Ids{0, 1}))
        << "the id down again, elsewhere, is the world's";
    EXPECT_EQ(frame({}), Ids{});
    EXPECT_EQ(frame({{0, P::Moved, pedal, {5, 0}}}), (Ids{0}))
        << "a finger first seen moving (down before anyone looked) is the world's";

    engine->findByPath("Canvas/Pedal")->setActive(false);
    EXPECT_EQ(frame({{0, P::Began, pedal, {}}}), (Ids{0})) << "a hidden control takes no finger";
}

} // namespace
