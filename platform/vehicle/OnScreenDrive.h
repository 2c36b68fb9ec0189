// The truck's on-screen driving controls, worked by touches and by the mouse (a
// held left button is a finger): a steering wheel, left/right buttons, and gas and
// brake pedals, each a UI object under a canvas. Every frame a finger or the held
// pointer is down it lays its canvas out for the screen, finds which controls they are on and
// hands the result to the engine's merged driving controls
// (eng::InputState::setOnScreenDrive), which reach the truck through PlayerDrive.
//
// The wheel steers by how far from its centre it is held (full lock at its
// edge); a button or pedal counts while it is held. It shows the controls of the
// truck's input mode: the wheel with the steering-wheel input, the buttons with
// neither wheel nor tilt, none of them with tilt; the pedals always. Switched off
// (the mission end hides the controls), it lets go of everything.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/input/Input.h"
#include "engine/ui/UiLayout.h"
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

    // What the controls gave in the last frame.
    const eng::DriveAxes& axes() const { return axes_; }

    void update() override;
    void onDisable() override;

private:
    void showForMode();
    bool held(const eng::Handle<eng::GameObject>& control, eng::Vec2* at = nullptr) const;

    eng::UiLayout layout_;
    std::vector<eng::Vec2> points_; // the fingers and the held pointer of this frame
    eng::DriveAxes axes_;
};

} // namespace vehicle
