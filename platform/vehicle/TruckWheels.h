// Turns a truck's wheel models with its running gear: every wheel rolls with the
// truck's forward speed, the steered ones also turn by the front wheels' angle.
// Each wheel object is a pivot at the wheel's centre whose model rolls about the
// pivot's x axis; the truck's physics does not see these objects.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "platform/vehicle/TruckController.h"

#include <vector>

namespace vehicle {

class TruckWheels : public eng::Component {
public:
    eng::Handle<TruckController> truck;
    std::vector<eng::Handle<eng::GameObject>> steered; // roll and steer
    std::vector<eng::Handle<eng::GameObject>> rolling; // roll only
    float wheelRadius = 0.5f;                          // metres

    // Degrees the wheels have rolled, in [0, 360).
    float rollAngle() const { return roll_; }

    void lateUpdate() override;

private:
    float roll_ = 0;
};

} // namespace vehicle
