// What drives a truck: the pedals, the handbrake and three steering channels,
// one per input mode. Sources (the window frontend's keyboard, on-screen
// controls and accelerometer; the scenario interpreter; the autopilot) hand
// these values to a TruckController, which picks the steering channel that its
// mode names.
#pragma once

#include <memory>

namespace vehicle {

struct DriveInput {
    float throttle = 0;      // 0..1, the gas pedal
    float brake = 0;         // 0..1, the brake pedal; drives backwards once stopped
    float steer = 0;         // -1 (left) .. 1 (right): the left/right buttons or keys
    float steeringWheel = 0; // -1..1: the on-screen wheel turned fully left .. right
    float tilt = 0;          // sideways accelerometer reading in g, positive leaning right
    bool handbrake = false;
};

class DriveInputSource {
public:
    virtual ~DriveInputSource() = default;
    // Read once per physics step, on the main thread.
    virtual DriveInput read() const = 0;
};

// A source whose values are simply set: by a frontend each frame, by a script.
class ScriptedDriveInput : public DriveInputSource {
public:
    DriveInput state;
    DriveInput read() const override { return state; }
};

// The player's controls, shared by every controller that has no source of its
// own. The window frontend and the scenario interpreter write into it.
std::shared_ptr<ScriptedDriveInput> playerInput();

} // namespace vehicle
