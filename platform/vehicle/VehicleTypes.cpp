/*
 * Enters five vehicle components in the global type registry and ties their fields to names
 * through member pointers. A single check on TruckController stands for the whole set, so a
 * repeated call changes nothing. Members without an entry, such as the controller's input source
 * or the wheels' roll angle, are not exposed by this call.
 */
#include "platform/vehicle/VehicleTypes.h"

#include "engine/reflect/Reflect.h"
#include "platform/vehicle/Autopilot.h"
#include "platform/vehicle/OnScreenDrive.h"
#include "platform/vehicle/PlayerDrive.h"
#include "platform/vehicle/TruckController.h"
#include "platform/vehicle/TruckWheels.h"

namespace vehicle {

void registerVehicleTypes() {
    auto& r = eng::TypeRegistry::global();
    // The lookup goes by C++ type, not by name. Once a subclass has taken over the name
    // "TruckController", a repeated call still finds the base type here and does not register it
    // again over the subclass.
    if (r.find(typeid(TruckController))) {
        return;
    }
    // The strings are separate from the C++ identifiers: after renaming a member, keep its string,
    // or lookups by the old name stop matching.
    r.component<TruckController>("TruckController")
        .field("useSteeringWheel", &TruckController::useSteeringWheel)
        .field("useTiltSteering", &TruckController::useTiltSteering)
        .field("maxSpeed", &TruckController::maxSpeed)
        .field("maxReverseSpeed", &TruckController::maxReverseSpeed)
        .field("acceleration", &TruckController::acceleration)
        .field("brakeDeceleration", &TruckController::brakeDeceleration)
        .field("maxSteerAngle", &TruckController::maxSteerAngle)
        .field("highSpeedSteerAngle", &TruckController::highSpeedSteerAngle)
        .field("maxLateralAcceleration", &TruckController::maxLateralAcceleration)
        .field("steerSpeed", &TruckController::steerSpeed)
        .field("tiltDeadZone", &TruckController::tiltDeadZone)
        .field("tiltFullLock", &TruckController::tiltFullLock)
        .field("axles", &TruckController::axles)
        .field("halfTrack", &TruckController::halfTrack)
        .field("axleHeight", &TruckController::axleHeight)
        .field("wheelRadius", &TruckController::wheelRadius)
        .field("suspensionRestLength", &TruckController::suspensionRestLength)
        .field("suspensionStiffness", &TruckController::suspensionStiffness)
        .field("suspensionDamping", &TruckController::suspensionDamping)
        .field("frictionSlip", &TruckController::frictionSlip)
        .field("rollInfluence", &TruckController::rollInfluence);
    // This wheelRadius is separate from the controller's and should match it: at half the value,
    // the models roll twice as fast as the ground passes.
    r.component<TruckWheels>("TruckWheels")
        .field("truck", &TruckWheels::truck)
        .field("steered", &TruckWheels::steered)
        .field("rolling", &TruckWheels::rolling)
        .field("wheelRadius", &TruckWheels::wheelRadius);
    r.component<Autopilot>("Autopilot")
        .field("truck", &Autopilot::truck)
        .field("waypoints", &Autopilot::waypoints)
        .field("targetSpeed", &Autopilot::targetSpeed)
        .field("lateralAcceleration", &Autopilot::lateralAcceleration)
        .field("deceleration", &Autopilot::deceleration)
        .field("arriveRadius", &Autopilot::arriveRadius)
        .field("arrived", &Autopilot::arrived)
        .field("onArrived", &Autopilot::onArrived);
    // Autopilot, PlayerDrive and OnScreenDrive each have a truck field of their own, so setting
    // one does not link the others.
    r.component<PlayerDrive>("PlayerDrive").field("truck", &PlayerDrive::truck);
    r.component<OnScreenDrive>("OnScreenDrive")
        .field("truck", &OnScreenDrive::truck)
        .field("steeringWheel", &OnScreenDrive::steeringWheel)
        .field("left", &OnScreenDrive::left)
        .field("right", &OnScreenDrive::right)
        .field("gas", &OnScreenDrive::gas)
        .field("brake", &OnScreenDrive::brake)
        .field("maxWheelAngle", &OnScreenDrive::maxWheelAngle)
        .field("pressedColor", &OnScreenDrive::pressedColor);
}

} // namespace vehicle
