// Hands the engine's merged driving controls (keyboard, gamepad, on-screen
// controls, tilt; eng::InputState::drive()) to a truck as its input source while
// this component is enabled. It reads them live, at each physics step, so a
// press reaches the truck in the frame it lands in.
//
// Who drives: a controller that already has a source of its own when this is
// switched on (an autopilot, a test's scripted source) keeps it; an autopilot
// that takes over later wins until it is switched off, and then hands the truck
// back to this source. Switched off, it gives the truck back to the package's
// shared player controls (vehicle::playerInput()).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/input/Input.h"
#include "platform/vehicle/DriveInput.h"
#include "platform/vehicle/TruckController.h"

#include <memory>

namespace vehicle {

class PlayerDrive : public eng::Component {
public:
    eng::Handle<TruckController> truck; // unset: the controller on this object

    // The source it sets on the truck (reads the current engine's controls).
    std::shared_ptr<const DriveInputSource> source() const { return source_; }

    void onEnable() override;
    void onDisable() override;

private:
    TruckController* controller();

    std::shared_ptr<const DriveInputSource> source_;
    eng::Handle<TruckController> driving_;
};

// The truck's channels from the merged controls: the pedals and the handbrake as
// they are; the left/right steering feeds both the buttons and the on-screen
// wheel channels; the tilt channel takes the lean, or, with no lean at all, the
// lean that steers as far as the keys or stick do (a desktop has no sensor).
DriveInput driveInputFrom(const eng::DriveAxes& axes, const TruckController& truck);

} // namespace vehicle
