// The mouse works the on-screen driving controls in a real window: SDL's button and
// motion events, through the frontend's input, hold the pedal under the pointer for
// as long as the left button is down. The scene is tests/fixtures/controls/scenes/
// Controls.json (brake on the left half of the window, gas on the right).
#include "frontend/ui/UiPlugins.h"
#include "platform/vehicle/OnScreenDrive.h"
#include "platform/vehicle/VehicleTypes.h"
#include "tests/support/WindowTestSupport.h"

namespace {

class OnScreenMouseTest : public windowtest::WindowTest {
protected:
    void SetUp() override {
        vehicle::registerVehicleTypes();
        open("controls", "Controls");
        for (auto& plugin : frontend::makeUiPlugins(*engine)) {
            window->addPlugin(std::move(plugin));
        }
        engine->runFrame();
    }
    void mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.state = held ? SDL_BUTTON_LMASK : 0;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.x = x;
            e.button.y = y;
            held = type == SDL_MOUSEBUTTONDOWN;
        }
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    const eng::DriveAxes& pedals() {
        return object("Canvas/Controls").getComponent<vehicle::OnScreenDrive>()->axes();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine->runFrame();
        }
    }

    bool held = false;
};

TEST_F(OnScreenMouseTest, AHeldLeftButtonHoldsThePedalUnderThePointer) {
    mouse(SDL_MOUSEMOTION, 240, 120);
    frames(2);
    EXPECT_EQ(pedals().throttle, 0) << "hovering is not holding";
    mouse(SDL_MOUSEBUTTONDOWN, 240, 120);
    frames(3);
    EXPECT_EQ(pedals().throttle, 1);
    EXPECT_EQ(pedals().brake, 0);
    EXPECT_EQ(engine->input().drive().throttle, 1) << "the merged controls have the pedal";
    // Dragged over to the brake with the button still down.
    mouse(SDL_MOUSEMOTION, 60, 120);
    frames(3);
    EXPECT_EQ(pedals().throttle, 0);
    EXPECT_EQ(pedals().brake, 1);
    mouse(SDL_MOUSEBUTTONUP, 60, 120);
    frames(3);
    EXPECT_EQ(pedals().brake, 0);
    EXPECT_EQ(engine->input().drive().brake, 0);
}

} // namespace
