/*
 * Turns SDL events and device readings into the engine's input state. onEvent writes keys, pointer
 * and mouse axes straight through, but gathers mouse drags and finger touches in fingers_;
 * beforeFrame then hands these out as touches, moves their phases on, and polls the controller and
 * tilt sensor. Each beforeFrame call moves the phases one step, so it belongs once per frame,
 * after that frame's events. At most one controller is open at a time, and padId_ tells its events
 * from those of others.
 */
#include "frontend/input/SdlInput.h"

#include "engine/io/Log.h"
#include "engine/run/Engine.h"
#include "frontend/input/PointerFilter.h"

#include <algorithm>

namespace frontend {

namespace {
// Key in fingers_ under which a left-button drag is tracked like a finger.
constexpr std::int64_t kMouseFinger = -1;
// SDL reports acceleration in metres per second squared, so dividing by this gives multiples of
// gravity: 4.903325 becomes 0.5.
constexpr float kStandardGravity = 9.80665f;

// The lowest value, -32768, divides to just below -1 and is clamped.
float stick(Sint16 v) {
    return std::clamp(static_cast<float>(v) / 32767.0f, -1.0f, 1.0f);
}
} // namespace

SdlInput::SdlInput(eng::Engine& engine) : engine_(engine) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR) != 0) {
        // Returning before started_ is set keeps the destructor from quitting subsystems that did
        // not start.
        eng::Log::error(std::string("input: no game controllers or sensors: ") + SDL_GetError());
        return;
    }
    started_ = true;
    // Controllers need no search here: those present at start arrive as device-added
    // events too. Sensors do not, so the first accelerometer is opened now.
    for (int i = 0; i < SDL_NumSensors(); ++i) {
        if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
            tilt_ = SDL_SensorOpen(i);
            // A sensor that fails to open is passed over and the next accelerometer is tried.
            if (tilt_) {
                eng::Log::info(std::string("input: tilt steering reads ") +
                               SDL_SensorGetName(tilt_));
                break;
            }
        }
    }
}

SdlInput::~SdlInput() {
    if (pad_) {
        SDL_GameControllerClose(pad_);
    }
    if (tilt_) {
        SDL_SensorClose(tilt_);
    }
    if (started_) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
    }
}

std::string SdlInput::keyName(SDL_Keycode key) {
    return SDL_GetKeyName(key);
}

// Names the key states that gamepad buttons set. Buttons without a name here give an empty string,
// which the callers take as a sign to leave the key state alone.
std::string SdlInput::gamepadButtonName(SDL_GameControllerButton button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
        return "Gamepad A";
    case SDL_CONTROLLER_BUTTON_B:
        return "Gamepad B";
    case SDL_CONTROLLER_BUTTON_X:
        return "Gamepad X";
    case SDL_CONTROLLER_BUTTON_Y:
        return "Gamepad Y";
    case SDL_CONTROLLER_BUTTON_BACK:
        return "Gamepad Back";
    case SDL_CONTROLLER_BUTTON_START:
        return "Gamepad Start";
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        return "Gamepad LeftShoulder";
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        return "Gamepad RightShoulder";
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return "Gamepad DpadUp";
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return "Gamepad DpadDown";
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return "Gamepad DpadLeft";
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return "Gamepad DpadRight";
    default:
        return "";
    }
}

void SdlInput::openController(int deviceIndex) {
    // Keeps the first controller: further ones are ignored while pad_ is set, which also lets
    // closeController call this for each device in turn.
    if (pad_ || !SDL_IsGameController(deviceIndex)) {
        return;
    }
    pad_ = SDL_GameControllerOpen(deviceIndex);
    if (!pad_) {
        eng::Log::error(std::string("input: cannot open the game controller: ") + SDL_GetError());
        return;
    }
    // Device indices can shift as devices come and go; button and removal events carry this
    // instance id instead.
    padId_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_));
    eng::Log::info(std::string("input: game controller connected: ") +
                   SDL_GameControllerName(pad_));
}

void SdlInput::closeController(SDL_JoystickID id) {
    if (!pad_ || id != padId_) {
        return;
    }
    eng::Log::info("input: game controller disconnected");
    SDL_GameControllerClose(pad_);
    pad_ = nullptr;
    padId_ = -1;
    // Buttons held on the lost controller come up.
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
        std::string name = gamepadButtonName(static_cast<SDL_GameControllerButton>(b));
        if (!name.empty()) {
            engine_.input().setKeyState(name, false);
        }
    }
    // Button B also presses Escape (see onEvent), so that must come up as well.
    engine_.input().setKeyState("Escape", false);
    // Another controller still plugged in takes over.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        openController(i);
    }
}

// With an 800 x 600 window and a 1600 x 1200 drawable, (100, 50) becomes (200, 100). It only
// scales, so it serves for movements as well as positions. An unknown window or a zero size
// returns the input unscaled.
eng::Vec2 windowToDrawable(Uint32 windowId, float x, float y) {
    // Mouse coordinates are in window points; the UI lays out in drawable pixels.
    SDL_Window* w = SDL_GetWindowFromID(windowId);
    if (!w) {
        return {x, y};
    }
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(w, &ww, &wh);
    SDL_GL_GetDrawableSize(w, &dw, &dh);
    if (ww <= 0 || wh <= 0 || dw <= 0 || dh <= 0) {
        return {x, y};
    }
    return {x * static_cast<float>(dw) / static_cast<float>(ww),
            y * static_cast<float>(dh) / static_cast<float>(wh)};
}

// Records one step of a touch until beforeFrame reports it. Several events between two frames
// merge: the last position wins and the movements add up.
void SdlInput::fingerEvent(std::int64_t key, eng::TouchPhase phase, eng::Vec2 at, eng::Vec2 moved) {
    auto it = fingers_.find(key);
    if (phase == eng::TouchPhase::Began) {
        fingers_[key] = {nextFingerId_++, at, {}, eng::TouchPhase::Began, false};
        return;
    }
    // A move or lift whose press was never recorded, such as one that began on a filtered layer,
    // has nothing to update.
    if (it == fingers_.end()) {
        return;
    }
    Finger& f = it->second;
    f.position = at;
    f.moved = f.moved + moved;
    bool lifted = phase == eng::TouchPhase::Ended || phase == eng::TouchPhase::Cancelled;
    // Pressed and lifted within one frame: the press is reported first and the lift a frame later,
    // or the touch would skip Began.
    if (lifted && f.phase == eng::TouchPhase::Began) {
        f.endsNextFrame = true;
    } else if (lifted) {
        f.phase = phase;
    } else if (f.phase != eng::TouchPhase::Began) {
        // Not reached while Began is unreported, so a press that moves at once still shows as
        // Began.
        f.phase = eng::TouchPhase::Moved;
    }
}

bool SdlInput::onEvent(const SDL_Event& event) {
    if (pointerFiltered(engine_.runState(), event)) {
        return false; // on a layer over the game
    }
    eng::InputState& in = engine_.input();
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (event.key.repeat == 0) {
            bool down = event.type == SDL_KEYDOWN;
            in.setKeyState(keyName(event.key.keysym.sym), down);
            if (event.key.keysym.sym == SDLK_AC_BACK) {
                in.setKeyState("Escape", down); // a phone's back button
            }
        }
        break;
    case SDL_MOUSEMOTION: {
        eng::Vec2 at = windowToDrawable(event.motion.windowID, static_cast<float>(event.motion.x),
                                        static_cast<float>(event.motion.y));
        in.setPointerPosition(at);
        if (event.motion.which == SDL_TOUCH_MOUSEID) {
            break; // a finger moves the pointer; its touch comes from the finger events
        }
        // Axes point right and up.
        in.addAxis("Mouse X", static_cast<float>(event.motion.xrel) * kMouseAxisPerPixel);
        // SDL counts y downwards, so moving the mouse 3 up gives yrel -3 and a positive axis.
        in.addAxis("Mouse Y", -static_cast<float>(event.motion.yrel) * kMouseAxisPerPixel);
        eng::Vec2 moved =
            windowToDrawable(event.motion.windowID, static_cast<float>(event.motion.xrel),
                             static_cast<float>(event.motion.yrel));
        // Hovering is no touch; only a drag with the left button moves the mouse finger.
        if (event.motion.state & SDL_BUTTON_LMASK) {
            fingerEvent(kMouseFinger, eng::TouchPhase::Moved, at, moved);
        }
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (event.button.button != SDL_BUTTON_LEFT) {
            break;
        }
        bool down = event.type == SDL_MOUSEBUTTONDOWN;
        eng::Vec2 at = windowToDrawable(event.button.windowID, static_cast<float>(event.button.x),
                                        static_cast<float>(event.button.y));
        in.setPointerPosition(at);
        // The first finger is the primary pointer too (SDL sends it as the touch mouse).
        in.setPointerButton(down);
        // A touch also arrives as finger events; taking its mouse copy too would count it twice.
        if (event.button.which != SDL_TOUCH_MOUSEID) {
            fingerEvent(kMouseFinger, down ? eng::TouchPhase::Began : eng::TouchPhase::Ended, at,
                        {});
        }
        break;
    }
    case SDL_MOUSEWHEEL:
        in.addAxis("Mouse ScrollWheel", event.wheel.preciseY * kWheelAxisPerNotch);
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // Finger coordinates are 0..1 over the window.
        SDL_Window* w = SDL_GetWindowFromID(event.tfinger.windowID);
        if (!w) {
            w = SDL_GL_GetCurrentWindow();
        }
        int dw = 0, dh = 0;
        if (w) {
            SDL_GL_GetDrawableSize(w, &dw, &dh);
        }
        auto fw = static_cast<float>(dw), fh = static_cast<float>(dh);
        // On a drawable 1920 wide, x 0.5 lands at pixel 960.
        eng::Vec2 at{event.tfinger.x * fw, event.tfinger.y * fh};
        eng::Vec2 moved{event.tfinger.dx * fw, event.tfinger.dy * fh};
        eng::TouchPhase phase = event.type == SDL_FINGERDOWN ? eng::TouchPhase::Began
                                : event.type == SDL_FINGERUP ? eng::TouchPhase::Ended
                                                             : eng::TouchPhase::Moved;
        fingerEvent(static_cast<std::int64_t>(event.tfinger.fingerId), phase, at, moved);
        break;
    }
    case SDL_CONTROLLERDEVICEADDED:
        openController(event.cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        closeController(event.cdevice.which);
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        if (event.cbutton.which != padId_) {
            break;
        }
        bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
        auto button = static_cast<SDL_GameControllerButton>(event.cbutton.button);
        std::string name = gamepadButtonName(button);
        if (!name.empty()) {
            in.setKeyState(name, down);
        }
        if (button == SDL_CONTROLLER_BUTTON_B) {
            in.setKeyState("Escape", down);
        }
        break;
    }
    default:
        break;
    }
    return false;
}

void SdlInput::beforeFrame() {
    eng::InputState& in = engine_.input();
    std::vector<eng::Touch> touches;
    for (auto it = fingers_.begin(); it != fingers_.end();) {
        Finger& f = it->second;
        // Copied out before the phase moves on, so each frame sees the phase its events left.
        touches.push_back({f.id, f.phase, f.position, f.moved});
        if (f.phase == eng::TouchPhase::Ended || f.phase == eng::TouchPhase::Cancelled) {
            it = fingers_.erase(it);
            continue;
        }
        // Until it moves again, a finger held down is stationary.
        f.phase = f.endsNextFrame ? eng::TouchPhase::Ended : eng::TouchPhase::Stationary;
        f.moved = {};
        ++it;
    }
    // Ids grow with each press, so this puts the touches in the order they began.
    std::sort(touches.begin(), touches.end(),
              [](const eng::Touch& a, const eng::Touch& b) { return a.fingerId < b.fingerId; });
    // Ids restart only when no finger is left, so no two live touches share one.
    if (fingers_.empty()) {
        nextFingerId_ = 0;
    }
    in.setDeviceTouches(std::move(touches));

    // A fresh state each frame: without a controller it goes out at its defaults, so old stick
    // positions do not linger.
    eng::GamepadState pad;
    if (pad_) {
        pad.connected = true;
        pad.leftX = stick(SDL_GameControllerGetAxis(pad_, SDL_CONTROLLER_AXIS_LEFTX));
        pad.leftY = stick(SDL_GameControllerGetAxis(pad_, SDL_CONTROLLER_AXIS_LEFTY));
        pad.rightX = stick(SDL_GameControllerGetAxis(pad_, SDL_CONTROLLER_AXIS_RIGHTX));
        pad.rightY = stick(SDL_GameControllerGetAxis(pad_, SDL_CONTROLLER_AXIS_RIGHTY));
        pad.leftTrigger =
            std::max(0.0f, stick(SDL_GameControllerGetAxis(pad_, SDL_CONTROLLER_AXIS_TRIGGERLEFT)));
        pad.rightTrigger = std::max(
            0.0f, stick(SDL_GameControllerGetAxis(pad_, SDL_CONTROLLER_AXIS_TRIGGERRIGHT)));
    }
    in.setGamepad(pad);
    float accel[3] = {0, 0, 0};
    // Tilt is the sensor's x axis alone; a failed read is reported as no sensor this frame.
    if (tilt_ && SDL_SensorGetData(tilt_, accel, 3) == 0) {
        in.setTiltSensor(true, accel[0] / kStandardGravity);
    } else {
        in.setTiltSensor(false, 0);
    }
}

} // namespace frontend
