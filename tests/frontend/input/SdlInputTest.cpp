// SDL events as the engine's input sees them, one engine frame at a time: named
// keys, the mouse as pointer, axes and a one-finger touch, SDL finger events,
// and a game controller plugged in and out while the game runs (SDL's virtual
// joystick). Needs a display for the window the events belong to (Xvfb).
#include "frontend/input/SdlInput.h"

#include "tests/engine/EngineTestSupport.h"

#include <SDL.h>

namespace {

// Fixture that feeds made-up SDL events through the real event queue and looks at what the
// engine's input makes of them. key(), mouse() and push() only queue events; nothing reaches the
// engine until frame() hands them to the plugin and starts an engine frame. Tests therefore queue
// first, call frame(), then read in(), whose down and up states describe that one frame.
class SdlInputTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << "needs a display: " << SDL_GetError();
        window = SDL_CreateWindow("input test", 0, 0, 320, 240, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        // The window is hidden and so never has the focus, and SDL drops controller input without
        // focus unless this hint is set.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        input = std::make_unique<frontend::SdlInput>(engine());
    }
    void TearDown() override {
        // The plugin was made from the engine, so it goes before the base class takes the engine
        // down. TearDown() also runs after a failed SetUp(), which is why the window may be null.
        input.reset();
        if (window) {
            SDL_DestroyWindow(window);
        }
        EngineTest::TearDown();
    }
    // Polls the queued events into the plugin and runs one engine frame; the frame's
    // input stays readable until the next call.
    void frame() {
        SDL_Event e;
        // Polling also makes SDL check its controllers, so virtual devices that were plugged in,
        // moved or removed show up here as events.
        while (SDL_PollEvent(&e)) {
            input->onEvent(e);
        }
        // Comes after all events are in and before beginFrame(), so that what they add up to
        // belongs to the frame about to start.
        input->beforeFrame();
        engine().input().beginFrame();
    }
    // SDL_PushEvent() returns 1 when the event was queued, 0 when a filter dropped it and a
    // negative number on error. The assertion ends only push(), not the test that called it.
    void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    void key(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = SDL_GetWindowID(window);
        e.key.repeat = repeat;
        e.key.keysym.sym = sym;
        push(e);
    }
    // SDL_Event is a union, so the type decides whether the motion or the button part is filled
    // in. `dx`, `dy` and `leftHeld` count only for motion.
    void mouse(Uint32 type, int x, int y, int dx = 0, int dy = 0, bool leftHeld = false) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.windowID = SDL_GetWindowID(window);
            e.motion.x = x;
            e.motion.y = y;
            e.motion.xrel = dx;
            e.motion.yrel = dy;
            e.motion.state = leftHeld ? SDL_BUTTON_LMASK : 0;
        } else {
            e.button.windowID = SDL_GetWindowID(window);
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        push(e);
    }
    const eng::InputState& in() { return engine().input(); }

    SDL_Window* window = nullptr;
    std::unique_ptr<frontend::SdlInput> input;
};

TEST_F(SdlInputTest, KeysArriveByNameWithDownHeldAndUp) {
    key(SDL_KEYDOWN, SDLK_ESCAPE);
    key(SDL_KEYDOWN, SDLK_w);
    frame();
    EXPECT_TRUE(in().keyDown("Escape")) << "Escape is the back key";
    EXPECT_TRUE(in().keyDown("W"));
    // W is also the throttle, so one key press shows up both by name and in the drive input.
    EXPECT_FLOAT_EQ(in().drive().throttle, 1);
    key(SDL_KEYDOWN, SDLK_w, 1); // auto-repeat
    key(SDL_KEYUP, SDLK_ESCAPE);
    frame();
    EXPECT_FALSE(in().keyDown("W")) << "a repeat is no new press";
    EXPECT_TRUE(in().keyHeld("W"));
    EXPECT_TRUE(in().keyUp("Escape"));
    // Once W is released the throttle has to be back at 0 in the same frame.
    key(SDL_KEYUP, SDLK_w);
    key(SDL_KEYDOWN, SDLK_AC_BACK);
    frame();
    EXPECT_TRUE(in().keyUp("W"));
    EXPECT_FLOAT_EQ(in().drive().throttle, 0);
    EXPECT_TRUE(in().keyDown("Escape")) << "a phone's back button is the back key";
}

// Follows one drag through its life, one frame per phase: began, moved, stationary, ended, gone.
// The pointer's down and up are reported along with the first and the last phase.
TEST_F(SdlInputTest, ALeftDragIsAOneFingerTouchWithItsMovementPerFrame) {
    mouse(SDL_MOUSEBUTTONDOWN, 100, 100);
    frame();
    ASSERT_EQ(in().touchCount(), 1);
    EXPECT_EQ(in().touch(0).phase, eng::TouchPhase::Began);
    EXPECT_TRUE(in().pointerDown());
    EXPECT_EQ(in().pointerPosition(), (eng::Vec2{100, 100}));

    mouse(SDL_MOUSEMOTION, 104, 98, 4, -2, true);
    // Two motions fall into one frame. The touch gets their sum, (4 + 6, -2 - 1) = (10, -3), and
    // the position of the later one.
    mouse(SDL_MOUSEMOTION, 110, 97, 6, -1, true);
    frame();
    ASSERT_EQ(in().touchCount(), 1);
    EXPECT_EQ(in().touch(0).phase, eng::TouchPhase::Moved);
    EXPECT_EQ(in().touch(0).deltaPosition, (eng::Vec2{10, -3})) << "summed over the frame";
    EXPECT_EQ(in().touch(0).position, (eng::Vec2{110, 97}));
    // A pixel counts as 0.1 on these axes: 10 pixels give 1.0. SDL's y grows downwards, so -3
    // pixels become +0.3.
    EXPECT_FLOAT_EQ(in().axis("Mouse X"), 1.0f);
    EXPECT_FLOAT_EQ(in().axis("Mouse Y"), 0.3f) << "up is positive";

    // A frame with no events at all: the button is still held, so the touch stays but its movement
    // goes back to zero.
    frame();
    ASSERT_EQ(in().touchCount(), 1);
    EXPECT_EQ(in().touch(0).phase, eng::TouchPhase::Stationary);
    EXPECT_EQ(in().touch(0).deltaPosition, (eng::Vec2{0, 0}));

    mouse(SDL_MOUSEBUTTONUP, 110, 97);
    frame();
    ASSERT_EQ(in().touchCount(), 1);
    EXPECT_EQ(in().touch(0).phase, eng::TouchPhase::Ended);
    EXPECT_TRUE(in().pointerUp());
    // The ended touch is visible for exactly one frame and is gone in this one.
    frame();
    EXPECT_EQ(in().touchCount(), 0);

    // A click between two frames still begins, then ends.
    mouse(SDL_MOUSEBUTTONDOWN, 5, 5);
    // Press and release are both polled by the same frame(). The release has to wait for the next
    // frame, or game code would never see the touch begin.
    mouse(SDL_MOUSEBUTTONUP, 5, 5);
    frame();
    ASSERT_EQ(in().touchCount(), 1);
    EXPECT_EQ(in().touch(0).phase, eng::TouchPhase::Began);
    frame();
    ASSERT_EQ(in().touchCount(), 1);
    EXPECT_EQ(in().touch(0).phase, eng::TouchPhase::Ended);

    // Motion without the button is no touch; the wheel feeds its axis.
    mouse(SDL_MOUSEMOTION, 50, 50, 3, 0, false);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 2;
    // SDL carries the wheel's movement both as an integer and as a float, and the two are kept
    // equal. Two notches give 0.2 on the axis.
    wheel.wheel.preciseY = 2;
    push(wheel);
    frame();
    EXPECT_EQ(in().touchCount(), 0);
    EXPECT_FLOAT_EQ(in().axis("Mouse ScrollWheel"), 0.2f);
}

TEST_F(SdlInputTest, FingersBecomeTouchesWithPhases) {
    // SDL gives finger positions and movements as fractions of the window, not in pixels.
    auto finger = [&](Uint32 type, SDL_FingerID id, float x, float y, float dx, float dy) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.windowID = SDL_GetWindowID(window);
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        e.tfinger.dx = dx;
        e.tfinger.dy = dy;
        push(e);
    };
    finger(SDL_FINGERDOWN, 7, 0.25f, 0.5f, 0, 0);
    finger(SDL_FINGERDOWN, 9, 0.75f, 0.5f, 0, 0);
    // SDL also reports the first finger as the touch mouse: the pointer, not another touch.
    SDL_Event touchMouse{};
    touchMouse.type = SDL_MOUSEBUTTONDOWN;
    // This id marks mouse events that SDL makes out of touches. Without it the event would look
    // like a real mouse press.
    touchMouse.button.which = SDL_TOUCH_MOUSEID;
    touchMouse.button.windowID = SDL_GetWindowID(window);
    touchMouse.button.button = SDL_BUTTON_LEFT;
    touchMouse.button.x = 80;
    touchMouse.button.y = 120;
    push(touchMouse);
    frame();
    EXPECT_TRUE(in().pointerDown()) << "a tap is a pointer press";
    ASSERT_EQ(in().touchCount(), 2);
    // 0.25 of 320 and 0.5 of 240 pixels.
    EXPECT_EQ(in().touch(0).position, (eng::Vec2{80, 120})) << "window fractions to pixels";
    // Touches get small numbers in order of arrival: SDL's finger 9 is the second one down and
    // becomes 1.
    EXPECT_EQ(in().touch(1).fingerId, 1);
    finger(SDL_FINGERMOTION, 9, 0.8f, 0.5f, 0.05f, 0);
    finger(SDL_FINGERUP, 7, 0.25f, 0.5f, 0, 0);
    frame();
    // The lifted finger still counts in the frame that reports its end, so there are two touches
    // here and one in the next frame.
    ASSERT_EQ(in().touchCount(), 2);
    EXPECT_EQ(in().touch(0).phase, eng::TouchPhase::Ended);
    EXPECT_EQ(in().touch(1).phase, eng::TouchPhase::Moved);
    // 0.05 of the window's 320 pixels is 16; the tolerance is for float rounding.
    EXPECT_NEAR(in().touch(1).deltaPosition.x, 16, 1e-3);
    frame();
    ASSERT_EQ(in().touchCount(), 1);
    EXPECT_EQ(in().touch(0).phase, eng::TouchPhase::Stationary);

    // Once every finger is up, the next touch is finger 0 again.
    finger(SDL_FINGERUP, 9, 0.8f, 0.5f, 0, 0);
    frame();
    // The first frame reports the finger's end, this second one has no touches left.
    frame();
    ASSERT_EQ(in().touchCount(), 0);
    finger(SDL_FINGERDOWN, 4, 0.5f, 0.5f, 0, 0);
    frame();
    ASSERT_EQ(in().touchCount(), 1);
    EXPECT_EQ(in().touch(0).fingerId, 0) << "numbering starts again";
}

TEST_F(SdlInputTest, AControllerPluggedInWhileRunningDrivesAndUnpluggingReleasesIt) {
    // A virtual controller with 6 axes, 15 buttons and no hats. The return value is a device
    // index, which is not the instance id that events carry.
    int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    frame();
    EXPECT_TRUE(input->gamepadConnected());
    // Finds only a joystick that is already open, so the frame() above, in which the plugin opens
    // the new controller, has to come first.
    SDL_Joystick* stick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
    ASSERT_NE(stick, nullptr);
    // Half of the axis range to the left, -16384 of 32768, which gives the steer of -0.5 below.
    // The trigger is pulled all the way.
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, -16384);
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_B, SDL_PRESSED);
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_X, SDL_PRESSED);
    frame();
    EXPECT_TRUE(in().gamepad().connected);
    EXPECT_NEAR(in().drive().steer, -0.5f, 0.01f);
    EXPECT_NEAR(in().drive().throttle, 1, 0.01f);
    EXPECT_TRUE(in().drive().handbrake) << "X is the handbrake";
    EXPECT_TRUE(in().keyDown("Gamepad B"));
    EXPECT_TRUE(in().keyDown("Escape")) << "B is the back key too";

    ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0);
    // No button was let go before the controller went, yet this one frame has to clear the
    // throttle and the handbrake and report Escape as released.
    frame();
    EXPECT_FALSE(input->gamepadConnected());
    EXPECT_FALSE(in().gamepad().connected);
    EXPECT_FLOAT_EQ(in().drive().throttle, 0);
    EXPECT_FALSE(in().drive().handbrake) << "held buttons come up with the controller";
    EXPECT_TRUE(in().keyUp("Escape"));
}

TEST_F(SdlInputTest, UnpluggingAControllerReleasesTheBackKeyItHeld) {
    // The controller reported B down, and is gone before any release of it arrives.
    int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    frame();
    ASSERT_TRUE(input->gamepadConnected());
    // The press is pushed as an event instead of being set on the virtual stick. The stick's own
    // button never changes, so SDL has no release to send when it is detached, and the plugin must
    // let go of the key itself.
    SDL_Event press{};
    press.type = SDL_CONTROLLERBUTTONDOWN;
    press.cbutton.which = SDL_JoystickGetDeviceInstanceID(device);
    press.cbutton.button = SDL_CONTROLLER_BUTTON_B;
    press.cbutton.state = SDL_PRESSED;
    push(press);
    frame();
    // Makes sure the key really is down first; otherwise the checks after the unplugging would
    // pass without proving anything.
    ASSERT_TRUE(in().keyHeld("Escape"));
    ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0);
    frame();
    // B holds two keys, its own name and Escape, and both have to come up.
    EXPECT_FALSE(in().keyHeld("Gamepad B"));
    EXPECT_FALSE(in().keyHeld("Escape")) << "the back key stays down for good";
}

} // namespace
