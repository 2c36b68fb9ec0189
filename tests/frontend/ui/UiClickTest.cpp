// Real SDL events through the window frontend's plugins: mouse presses pick a
// button through the layout (and not one behind a panel); the keyboard and a
// game controller (SDL's virtual joystick, plugged in at run time) move the focus
// and press the focused button.
#include "engine/ui/UI.h"
#include "frontend/ui/UiPlugins.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/frontend/ui/GlTestWindow.h"

namespace {

// Drives the UI plugins as the window loop would: the helpers queue SDL events, and frame() hands
// them to the plugins, runs the engine and draws. Listeners installed by SetUp log button names
// into clicks, which each test compares in order as it grows. The positions used come from this
// scene, measured from the top-left corner: Play spans y 60 to 110, Garage 130 to 180 and Shop 250
// to 300, all at x 100 to 300. Panel, a later sibling, covers x 60 to 340 and y 220 to 330, and so
// Shop.
const char* kMenu = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Play", "components": [
       {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
        "anchoredPosition": [100, 60], "sizeDelta": [200, 50]},
       {"type": "Image", "color": [0.8, 0.2, 0.2]}, {"type": "Button"}],
     "children": [{"name": "Label", "components": [{"type": "Text", "text": "Play",
        "fontSize": 24, "color": [1, 1, 1], "alignment": "middleCenter"}]}]},
    {"name": "Garage", "components": [
       {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
        "anchoredPosition": [100, 130], "sizeDelta": [200, 50]},
       {"type": "Image", "color": [0.2, 0.6, 0.2]}, {"type": "Button"}]},
    {"name": "Shop", "components": [
       {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
        "anchoredPosition": [100, 250], "sizeDelta": [200, 50]},
       {"type": "Image", "color": [0.2, 0.2, 0.8]}, {"type": "Button"}]},
    {"name": "Panel", "components": [
       {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
        "anchoredPosition": [60, 220], "sizeDelta": [280, 110]},
       {"type": "Image", "color": [0.1, 0.1, 0.1, 0.9]}]}]}
]})";

class UiClickTest : public enginetest::EngineTest {
protected:
    // A failed ASSERT ends only this function; GoogleTest then skips the test body but still runs
    // TearDown, which copes with a null window and no plugins.
    void SetUp() override {
        EngineTest::SetUp();
        window = std::make_unique<uitest::GlTestWindow>(400, 360);
        ASSERT_TRUE(window->ok());
        writeBuild({{"Menu", kMenu}});
        loadNow("Menu");
        ASSERT_FALSE(engine().takeLoadError());
        for (const char* name : {"Play", "Garage", "Shop"}) {
            // The lambda copies the pointer, and string literals live for the whole program, so a
            // later click still logs a valid name.
            engine().find(name)->getComponent<eng::Button>()->onClick.addListener(
                [this, name] { clicks.push_back(name); });
        }
        plugins = frontend::makeUiPlugins(engine());
        frame(); // the first frame draws: presses can land from now on
    }
    void TearDown() override {
        // Plugins go first, while the window and the engine they were made with still exist.
        plugins.clear();
        window.reset();
        EngineTest::TearDown();
    }

    // One turn of the window's loop: events, plugins, engine frame, drawing.
    void frame() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            for (auto& p : plugins) {
                // The first plugin that returns true consumes the event; the break leaves only the
                // inner loop, so the queue is still drained.
                if (p->onEvent(e)) {
                    break;
                }
            }
        }
        for (auto& p : plugins) {
            p->beforeFrame();
        }
        engine().runFrame();
        window->clear(0, 0, 0);
        for (auto& p : plugins) {
            p->draw(window->width(), window->height());
        }
    }
    void pushMouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.windowID = window->id();
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.windowID = window->id();
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = x;
            e.button.y = y;
        }
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    // The release waits for a second frame, so the engine runs once with the button held down.
    void click(int x, int y) {
        pushMouse(SDL_MOUSEMOTION, x, y);
        pushMouse(SDL_MOUSEBUTTONDOWN, x, y);
        frame();
        pushMouse(SDL_MOUSEBUTTONUP, x, y);
        frame();
    }
    // Down and up are both queued before the one frame, so a key stroke starts and ends in a
    // single event loop. Shift is passed only as a modifier on the key itself.
    void key(SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event e{};
            e.type = type;
            e.key.windowID = window->id();
            e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.sym = sym;
            e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
            e.key.keysym.mod = mod;
            ASSERT_EQ(SDL_PushEvent(&e), 1);
        }
        frame();
    }

    std::unique_ptr<uitest::GlTestWindow> window;
    std::vector<std::unique_ptr<frontend::FramePlugin>> plugins;
    std::vector<std::string> clicks;
};

TEST_F(UiClickTest, MousePressesPickTheButtonUnderThePointerAndNotOneBehindAPanel) {
    click(200, 85);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Play"}));
    click(200, 275);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Play"})) << "Shop is behind the panel";
    click(380, 20);
    EXPECT_EQ(clicks.size(), 1u) << "a press on nothing does nothing";

    // Press on Garage, slide off and let go: no click.
    pushMouse(SDL_MOUSEMOTION, 200, 155);
    pushMouse(SDL_MOUSEBUTTONDOWN, 200, 155);
    frame();
    // x 380 is past Garage's right edge at 300, so the release lands outside the pressed button.
    pushMouse(SDL_MOUSEMOTION, 380, 155);
    pushMouse(SDL_MOUSEBUTTONUP, 380, 155);
    frame();
    EXPECT_EQ(clicks.size(), 1u);

    engine().find("Panel")->setActive(false);
    // Draws once without the panel, so that the click is picked from the new layout.
    frame();
    click(200, 275);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Play", "Shop"})) << "the panel closed";
    window->readBack();
    window->savePng("ui_click.png");
}

TEST_F(UiClickTest, KeyboardMovesAVisibleFocusAndEnterPresses) {
    key(SDLK_TAB);
    window->readBack();
    // Play's top edge is at y 60, so this strip at y 58 and 59 lies just outside the button's own
    // fill.
    window->expectRegion("focus outline above Play", {120, 58, 160, 2}, {255, 204, 38}, 2);
    window->savePng("ui_focus.png");
    key(SDLK_DOWN);
    key(SDLK_RETURN);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Garage"}));
    key(SDLK_DOWN); // Shop is covered: the focus stays
    // Had the focus moved to Shop, stepping back would reach Garage; ending on Play shows that it
    // stayed.
    key(SDLK_TAB, KMOD_LSHIFT);
    key(SDLK_KP_ENTER);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Garage", "Play"}));
}

TEST_F(UiClickTest, AGamepadPluggedInLaterNavigatesWithTheDpadAndPressesWithA) {
    // Test windows run side by side and may not have the focus; SDL drops controller
    // input of unfocused apps unless told otherwise.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // Six axes, fifteen buttons and no hats: the D-pad directions are plain buttons here, the last
    // of them number 14.
    int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    frame(); // the hot-plug event opens it
    // The lookup finds only joysticks that are already open, and the test itself opens none, so a
    // result proves that the plugins did it.
    SDL_Joystick* stick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
    ASSERT_NE(stick, nullptr) << "the frontend opened the new controller";
    auto press = [&](SDL_GameControllerButton button) {
        // A virtual button takes effect when SDL next polls, so press and release each need a
        // frame; set back to back, the press would be lost.
        for (Uint8 state : {SDL_PRESSED, SDL_RELEASED}) {
            ASSERT_EQ(SDL_JoystickSetVirtualButton(stick, button, state), 0) << SDL_GetError();
            frame();
        }
    };
    press(SDL_CONTROLLER_BUTTON_DPAD_DOWN); // focuses the first button
    press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Garage"}));
    press(SDL_CONTROLLER_BUTTON_DPAD_UP);
    press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Garage", "Play"}));
    // The left stick navigates too: one push, one step, however long it is held (with the
    // panel gone, a second step would reach Shop).
    engine().find("Panel")->setActive(false);
    frame();
    auto stickY = [&](Sint16 v) {
        ASSERT_EQ(SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, v), 0);
        frame();
    };
    // Positive Y is down. The held values differ because SDL reports an axis only when it changes,
    // so each gives the plugins a fresh event that must not count as another step.
    stickY(32767);
    stickY(30000);
    stickY(31000);
    stickY(0);
    press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Garage", "Play", "Garage"}));
    ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0);
    // Lets the plugins handle the unplugging while they still exist.
    frame();
}

} // namespace
