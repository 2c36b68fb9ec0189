// The drivable truck: a Bullet raycast vehicle on the PhysicsBody of its own
// object, for a heavy cargo truck with a flat bed. One steering axle (the first
// of `axles`), the others driven. The wheels are rays with springs under the
// chassis; the body's colliders are the chassis, cab and bed.
//
// Input comes from a DriveInputSource (the player's controls unless another is
// set). The steering channel follows the mode: the on-screen wheel while
// `useSteeringWheel` is on, else the accelerometer while `useTiltSteering` is
// on, else the left/right buttons. Both switches may be written at any time.
//
// Disabled, the controller does not drive: no engine force, wheels straight,
// the truck rolls on (slowing by rolling resistance) and the suspension still
// carries it. Enabled again, it drives.
// The game subclasses it for its own operations and registers the subclass
// under the same name (see registerVehicleTypes).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/physics/PhysicsBody.h"
#include "platform/vehicle/DriveInput.h"

#include <memory>
#include <optional>
#include <vector>

namespace vehicle {

class TruckController : public eng::Component {
public:
    TruckController();
    ~TruckController() override;

    bool useSteeringWheel = false;
    bool useTiltSteering = false;

    // Driving (speeds in m/s, accelerations in m/s^2, angles in degrees).
    float maxSpeed = 20;
    float maxReverseSpeed = 5;
    float acceleration = 2.5f;
    float brakeDeceleration = 6;
    float maxSteerAngle = 35;       // at standstill
    float highSpeedSteerAngle = 10; // at maxSpeed: less lock, so no roll-over at speed
    // Above 0, the lock at speed v is also held to what turns the truck at this sideways
    // acceleration (m/s^2): full lock in a turn stays a turn the tyres and the load take.
    float maxLateralAcceleration = 0;
    float steerSpeed = 2;       // button steering: full lock per second
    float tiltDeadZone = 0.05f; // g
    float tiltFullLock = 0.35f; // g

    // The running gear, in the object's local units (origin at ground level).
    std::vector<float> axles{2.8f, -1.6f, -2.9f}; // local z of each axle; the first steers
    float halfTrack = 1.0f;                       // x of the wheels from the centre line
    float axleHeight = 0.9f;                      // local y where the suspension is fixed
    float wheelRadius = 0.5f;
    float suspensionRestLength = 0.5f;
    float suspensionStiffness = 30; // per unit of mass: (m/s^2) per metre of compression
    float suspensionDamping = 2.8f; // per unit of mass
    float frictionSlip = 1.2f;      // tyre grip, as a friction coefficient
    float rollInfluence = 0.1f;     // 1: side forces act at the road, 0: at the centre of mass

    // nullptr: the player's controls.
    void setInputSource(std::shared_ptr<const DriveInputSource> source);
    const std::shared_ptr<const DriveInputSource>& inputSource() const { return source_; }

    // Forward speed in m/s (negative when reversing); 0 without a running vehicle.
    float speed() const;
    // The steering command after smoothing, -1..1, and the front wheels' angle in degrees.
    float steering() const { return steer_; }
    float steerAngle() const { return steerAngle_; }
    // The steering lock available at a speed (degrees).
    float steerLockAt(float speed) const;
    // The accelerometer reading (g) that steers by `command` (-1..1) in tilt mode.
    float tiltFor(float command) const;
    // Front axle to the middle of the driven axles.
    float wheelbase() const;
    int wheelCount() const;
    bool wheelOnGround(int wheel) const;
    // Where the wheel touches the ground (world), as of the last physics step;
    // nullopt while it is in the air.
    std::optional<eng::Vec3> wheelContact(int wheel) const;
    // How much the tyres slide, as of the last physics step: 0 while every wheel on the
    // ground grips, towards 1 as the one sliding most loses its grip (the share of the
    // impulse it asked for that the road could not give). 0 with no wheel on the ground.
    float wheelSlip() const;

    void onEnable() override;
    void fixedUpdate() override;
    void onDisable() override;
    void onDestroy() override;

private:
    struct Rig;
    void ensureRig();
    float steerForTilt(float g) const;
    void coast();

    std::shared_ptr<const DriveInputSource> source_;
    eng::Handle<eng::PhysicsBody> body_;
    std::unique_ptr<Rig> rig_;
    float steer_ = 0;
    float steerAngle_ = 0;
};

} // namespace vehicle
