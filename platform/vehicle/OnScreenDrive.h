// The truck's on-screen driving controls, worked by touches and by the mouse (a
// held left button is a finger): a steering wheel, left/right buttons, and gas and
// brake pedals, each a UI object under a canvas. Every frame a finger or the held
// pointer is down it lays its canvas out for the screen, finds which controls they are on and
// hands the result to the engine's merged driving controls
// (eng::InputState::setOnScreenDrive), which reach the truck through PlayerDrive.
//
// The wheel is a wheel: the finger (or the mouse) that took it turns it by the angle it
// is dragged through around its centre, up to maxWheelAngle either way (full lock),
// and keeps it while it stays down, on the wheel or not; let go, it returns to the
// centre (SteeringWheelTurn). Its picture turns with it: the wheel object's
// RectTransform rotation is the wheel's angle. A button or pedal counts while a
// finger is on it. It shows the controls of the
// truck's input mode: the wheel with the steering-wheel input, the buttons with
// neither wheel nor tilt, none of them with tilt; the pedals always. Switched off
// (the mission end hides the controls), it lets go of everything. A pedal or button
// shows pressed (lit up, pressedColor) while it drives the truck, whoever works it: a
// finger, the mouse, the keyboard or a game controller.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/input/Input.h"
#include "engine/ui/UI.h"
#include "engine/ui/UiLayout.h"
#include "platform/vehicle/SteeringWheelTurn.h"
#include "platform/vehicle/TruckController.h"

#include <vector>

namespace vehicle {

class OnScreenDrive : public eng::Component {
public:
    eng::Handle<TruckController> truck;
    eng::Handle<eng::GameObject> steeringWheel;
    eng::Handle<eng::GameObject> left;
    eng::Handle<eng::GameObject> right;
    eng::Handle<eng::GameObject> gas;
    eng::Handle<eng::GameObject> brake;
    float maxWheelAngle = SteeringWheelTurn::kDefaultMaxAngle; // degrees either way
    eng::Color pressedColor{0.96f, 0.55f, 0.1f, 0.85f};        // a held pedal's or button's picture

    // The wheel's turn in the last frame.
    const SteeringWheelTurn& wheel() const { return wheel_; }

    // What the controls gave in the last frame.
    const eng::DriveAxes& axes() const { return axes_; }

    void update() override;
    void onDisable() override;

private:
    // A finger (its id) or the held pointer (kPointer), where it is this frame.
    struct Point {
        int source;
        eng::Vec2 at;
    };
    static constexpr int kPointer = -1;
    static constexpr int kNobody = -2;

    void showForMode();
    // The first point on the control where it is the topmost press target, or nullptr. The
    // point that holds the wheel presses nothing else, wherever it slides.
    const Point* on(const eng::Handle<eng::GameObject>& control) const;
    void turnWheel();
    // No finger or pointer is down: the wheel returns to the centre, or straightens while
    // it is not on screen.
    void releaseWheel();
    void showWheelAngle();
    // Lights the held pedals and buttons up and gives the others their own colour back.
    void showPressed(const eng::DriveAxes& driven);

    // A control's picture and the colour it was authored with, kept while it shows pressed.
    struct Look {
        eng::Handle<eng::Image> image;
        eng::Color normal;
        bool pressed = false;
    };
    Look looks_[4]; // gas, brake, left, right

    eng::UiLayout layout_;
    std::vector<Point> points_; // the fingers and the held pointer of this frame
    eng::DriveAxes axes_;
    SteeringWheelTurn wheel_;
    int wheelHolder_ = kNobody; // the point that took the wheel
};

} // namespace vehicle
