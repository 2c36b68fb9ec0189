// SDL events into the engine's input: named keys (down/held/up), the primary
// mouse button and position, mouse motion and wheel as the "Mouse X", "Mouse Y"
// and "Mouse ScrollWheel" axes, a left-button drag as a one-finger touch, SDL
// finger events as touches with phases, game controllers with hot-plug (sticks,
// triggers, buttons as "Gamepad ..." keys; B is also Escape, the back key), and
// an accelerometer for tilt steering where SDL finds one. Its touches go into the
// engine's device slots (InputState::setDeviceTouches): a scenario's fingers stay down
// beside them.
// Does not support: several gamepads at once (the first connected one counts),
// text input, mouse buttons other than the primary.
// Mouse motion adds 0.1 per pixel to "Mouse X"/"Mouse Y" (up positive), a wheel notch 0.1 to
// "Mouse ScrollWheel". A left-button drag is touch 0 (Began, Moved with the frame's summed
// movement, Stationary, Ended; a click between two frames is Began then Ended). SDL fingers
// are touches numbered from 0 in the order they went down, after the scripted ones; the
// first finger also works the primary pointer (a tap is a pointer press), and a phone's back
// button is "Escape". Controllers are opened when plugged in and released when pulled, their
// held buttons coming up; SDL's default of ignoring them while unfocused stays.
#pragma once

#include "engine/input/Input.h"
#include "frontend/window/FramePlugin.h"

#include <SDL.h>
#include <map>
#include <vector>

namespace eng {
class Engine;
}

namespace frontend {

// A point in a window's coordinates (what SDL's mouse events carry) in drawable pixels
// (what the UI lays out in); they differ on high-density screens.
eng::Vec2 windowToDrawable(Uint32 windowId, float x, float y);

class SdlInput : public FramePlugin {
public:
    // Axis units per pixel of mouse motion and per wheel notch.
    static constexpr float kMouseAxisPerPixel = 0.1f;
    static constexpr float kWheelAxisPerNotch = 0.1f;

    explicit SdlInput(eng::Engine& engine);
    ~SdlInput() override;

    bool onEvent(const SDL_Event& event) override;
    void beforeFrame() override;
    void draw(int, int) override {}

    // The name the engine uses for an SDL key ("" for keys without one).
    static std::string keyName(SDL_Keycode key);
    // The engine key name of a controller button ("" for buttons the game does not use).
    static std::string gamepadButtonName(SDL_GameControllerButton button);
    bool gamepadConnected() const { return pad_ != nullptr; }

private:
    struct Finger {
        int id;
        eng::Vec2 position, moved; // screen pixels; movement since the last frame
        eng::TouchPhase phase;
        bool endsNextFrame; // lifted in the frame it went down: Began first, then Ended
    };
    void openController(int deviceIndex);
    void closeController(SDL_JoystickID id);
    void fingerEvent(std::int64_t key, eng::TouchPhase phase, eng::Vec2 at, eng::Vec2 moved);

    eng::Engine& engine_;
    bool started_ = false;
    SDL_GameController* pad_ = nullptr;
    SDL_JoystickID padId_ = -1;
    SDL_Sensor* tilt_ = nullptr;
    // Touches by source: the mouse drag is key -1, SDL fingers by their id.
    std::map<std::int64_t, Finger> fingers_;
    int nextFingerId_ = 0;
};

} // namespace frontend
