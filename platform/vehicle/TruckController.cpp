/*
 * Drives a truck through Bullet's raycast vehicle in two stages. On each fixed update the input
 * becomes steering angles, engine forces and brake impulses stored on the wheels; VehicleAction
 * then applies them inside the physics step, after casting the wheel rays. Both stages share the
 * Rig, which is built once a rigid body and at least one axle exist, and dropped when the body or
 * its centre of mass changes. The speed and wheel queries read that same rig and fall back to
 * zero, false or nullopt without one.
 */
#include "platform/vehicle/TruckController.h"

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RayCast.h"
#include "engine/run/Engine.h"
#include "engine/time/Time.h"

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <algorithm>
#include <btBulletDynamicsCommon.h>
#include <cmath>

namespace vehicle {

namespace {
constexpr float kGravity = 9.81f;
// Below this speed (m/s) a released truck is held by its brakes, so it stands still.
constexpr float kHoldSpeed = 0.5f;
// Rolling resistance of a released (or disabled) truck, m/s^2.
constexpr float kCoastDeceleration = 0.3f;
// The on-screen wheel and the accelerometer are analog: they steer this much faster.
constexpr float kAnalogSteerFactor = 4;

float moveTowards(float from, float to, float step) {
    return from < to ? std::min(from + step, to) : std::max(from - step, to);
}

// Wheel rays: the truck's own body and trigger volumes are not road.
class WheelRaycaster : public btVehicleRaycaster {
public:
    WheelRaycaster(btDynamicsWorld& world, const btCollisionObject& chassis)
        : world_(world), chassis_(chassis) {}

    // The wheels of one step are cast as a batch around the chassis: nothing moves
    // between them.
    void beginStep(const btRaycastVehicle& vehicle) {
        // Rest length plus radius is the length of a wheel's ray, and the connection point's
        // distance is where it starts. Their sum bounds how far a ray can end from the chassis
        // origin whichever way the truck is turned, so the same margin serves all three axes.
        btScalar reach = 0;
        for (int i = 0; i < vehicle.getNumWheels(); ++i) {
            const btWheelInfo& w = vehicle.getWheelInfo(i);
            reach = std::max(reach, w.getSuspensionRestLength() + w.m_wheelsRadius +
                                        w.m_chassisConnectionPointCS.length());
        }
        btVector3 lo, hi;
        chassis_.getCollisionShape()->getAabb(chassis_.getWorldTransform(), lo, hi);
        const btVector3 grow(reach, reach, reach);
        batch_.gather(world_, lo - grow, hi + grow);
    }
    void endStep() { batch_.clear(); }

    // Null tells Bullet that the wheel hangs free. On a hit the fraction sets the spring length:
    // 0.8 of a 1 m ray, less a 0.5 m radius, leaves 0.3 m of suspension.
    void* castRay(const btVector3& from, const btVector3& to,
                  btVehicleRaycasterResult& result) override {
        eng::RayHit hit;
        if (!batch_.closestSolidHit(world_, from, to, &chassis_, hit)) {
            return nullptr;
        }
        result.m_hitPointInWorld = hit.point;
        result.m_hitNormalInWorld = hit.normal;
        result.m_distFraction = hit.fraction;
        // The vehicle only tests for a hit; it treats every surface as fixed ground.
        return const_cast<btCollisionObject*>(hit.object);
    }

private:
    btDynamicsWorld& world_;
    const btCollisionObject& chassis_;
    eng::RayBatch batch_;
};

// Runs the vehicle inside the Bullet step, only while its body is simulated.
class VehicleAction : public btActionInterface {
public:
    VehicleAction(eng::Handle<eng::PhysicsBody> body, btRigidBody& chassis,
                  btRaycastVehicle& vehicle, WheelRaycaster& raycaster)
        : body_(body), chassis_(chassis), vehicle_(vehicle), raycaster_(raycaster) {}
    void updateAction(btCollisionWorld* world, btScalar step) override {
        eng::PhysicsBody* b = body_.get();
        // The handle and the address comparison must come before the first read through chassis_:
        // the body component may be gone, or hold another Bullet body, since the rig was built. A
        // sleeping chassis is skipped too, so wheel settings do nothing until it is woken.
        if (!b || b->bulletBody() != &chassis_ || !b->inWorld() || !chassis_.isActive() ||
            chassis_.isStaticOrKinematicObject()) {
            return;
        }
        raycaster_.beginStep(vehicle_);
        vehicle_.updateAction(world, step);
        raycaster_.endStep();
    }
    void debugDraw(btIDebugDraw*) override {}

private:
    eng::Handle<eng::PhysicsBody> body_;
    btRigidBody& chassis_;
    btRaycastVehicle& vehicle_;
    WheelRaycaster& raycaster_;
};
} // namespace

// Everything tied to one rigid body. Member order matters: the destructor first takes the action
// out of the world, then members die in reverse, so the vehicle goes before the raycaster it
// points to. The world must outlive the rig.
struct TruckController::Rig {
    Rig(btDiscreteDynamicsWorld& w, eng::PhysicsBody& body, btRigidBody& rb)
        : world(w), chassis(&rb), com(body.centerOfMass), raycaster(w, rb) {}
    ~Rig() {
        if (action) {
            world.removeAction(action.get());
        }
    }
    btDiscreteDynamicsWorld& world;
    btRigidBody* chassis;
    // The unscaled centre of mass the wheel positions were computed from, kept so that ensureRig
    // can notice a change.
    eng::Vec3 com;
    WheelRaycaster raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;
    std::unique_ptr<VehicleAction> action;
    int steered = 0; // wheels of the first axle
};

TruckController::TruckController() = default;
TruckController::~TruckController() = default;

void TruckController::setInputSource(std::shared_ptr<const DriveInputSource> source) {
    source_ = std::move(source);
}

// Cheap to call on every step, since it returns early while the rig still fits. Axle, suspension
// and friction fields are read only while building, so a later change to them waits for the next
// rig; speeds, accelerations and steering limits are read as they are used.
void TruckController::ensureRig() {
    eng::PhysicsBody* body = body_.get();
    if (!body) {
        body = getComponent<eng::PhysicsBody>();
        body_ = body;
    }
    btRigidBody* rb = body ? body->bulletBody() : nullptr;
    // A missing body gives a null rb, which differs from the stored chassis, so the test
    // short-circuits before body is dereferenced.
    if (rig_ && (rig_->chassis != rb || !(rig_->com == body->centerOfMass))) {
        rig_.reset();
    }
    if (rig_ || !rb || axles.empty()) {
        return;
    }
    auto& world = gameObject().engine().physics().bulletWorld();
    rig_ = std::make_unique<Rig>(world, *body, *rb);
    btRaycastVehicle::btVehicleTuning tuning;
    tuning.m_suspensionStiffness = suspensionStiffness;
    tuning.m_suspensionCompression = suspensionDamping * 0.8f;
    tuning.m_suspensionDamping = suspensionDamping;
    tuning.m_frictionSlip = frictionSlip;
    tuning.m_maxSuspensionTravelCm = suspensionRestLength * 100;
    // Each wheel may carry three times the whole truck's weight.
    tuning.m_maxSuspensionForce = body->mass * kGravity * 3;
    rig_->vehicle = std::make_unique<btRaycastVehicle>(tuning, rb, &rig_->raycaster);
    // Right, up and forward are local axes 0, 1 and 2. speed() relies on the same choice when it
    // takes column 2 as forward.
    rig_->vehicle->setCoordinateSystem(0, 1, 2);
    eng::Vec3 scale = transform().localScale();
    eng::Vec3 com = eng::Vec3::scale(body->centerOfMass, scale);
    for (std::size_t a = 0; a < axles.size(); ++a) {
        for (float side : {-1.0f, 1.0f}) {
            // Bullet places wheels relative to the body's origin, which is its centre of mass: an
            // axle height of 0.9 with the centre at 0.6 becomes 0.3.
            eng::Vec3 at = eng::Vec3::scale({side * halfTrack, axleHeight, axles[a]}, scale) - com;
            // The axle points along -x so that up crossed with it gives +z, the direction in which
            // a positive engine force pushes.
            btWheelInfo& w = rig_->vehicle->addWheel(
                btVector3(at.x, at.y, at.z), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                suspensionRestLength, wheelRadius, tuning, a == 0);
            w.m_rollInfluence = rollInfluence;
        }
    }
    // The loop adds the first axle first, so wheels 0 and 1 steer and the later indices are
    // driven.
    rig_->steered = 2;
    rig_->action = std::make_unique<VehicleAction>(body_, *rb, *rig_->vehicle, rig_->raycaster);
    world.addAction(rig_->action.get());
}

float TruckController::speed() const {
    if (!rig_ || !body_ || !body_->inWorld()) {
        return 0;
    }
    const btRigidBody& rb = *rig_->chassis;
    // Projecting on the truck's own z axis leaves out sideways sliding and falling.
    return static_cast<float>(
        rb.getLinearVelocity().dot(rb.getWorldTransform().getBasis().getColumn(2)));
}

float TruckController::steerLockAt(float v) const {
    float f = maxSpeed > 0 ? std::fabs(v) / maxSpeed : 1;
    float lock = eng::lerp(maxSteerAngle, highSpeedSteerAngle, f);
    if (maxLateralAcceleration > 0 && v != 0) {
        // A turn of radius r = wheelbase / tan(lock) at speed v pulls v^2 / r sideways.
        float grip = std::atan(wheelbase() * maxLateralAcceleration / (v * v)) * eng::kRad2Deg;
        lock = std::min(lock, grip);
    }
    return lock;
}

// Inverse of steerForTilt outside the dead zone: by default a command of 0.5 gives 0.05 + 0.5 *
// 0.3 = 0.2 g, which reads back as 0.5.
float TruckController::tiltFor(float command) const {
    float c = eng::clamp(command, -1, 1);
    if (c == 0) {
        return 0;
    }
    float g = tiltDeadZone + std::fabs(c) * (tiltFullLock - tiltDeadZone);
    return c < 0 ? -g : g;
}

float TruckController::steerForTilt(float g) const {
    // The floor keeps the division valid when full lock is set at or below the dead zone.
    float span = std::max(tiltFullLock - tiltDeadZone, 1e-3f);
    float c = eng::clamp01((std::fabs(g) - tiltDeadZone) / span);
    return g < 0 ? -c : c;
}

float TruckController::wheelbase() const {
    if (axles.size() < 2) {
        return 1;
    }
    float rear = 0;
    for (std::size_t i = 1; i < axles.size(); ++i) {
        rear += axles[i];
    }
    // The default axles average -2.25 behind, so the result is 2.8 + 2.25 = 5.05.
    rear /= static_cast<float>(axles.size() - 1);
    return std::max(std::fabs(axles[0] - rear), 0.1f);
}

int TruckController::wheelCount() const {
    return rig_ ? rig_->vehicle->getNumWheels() : 0;
}

bool TruckController::wheelOnGround(int wheel) const {
    return rig_ && wheel >= 0 && wheel < rig_->vehicle->getNumWheels() &&
           rig_->vehicle->getWheelInfo(wheel).m_raycastInfo.m_isInContact;
}

std::optional<eng::Vec3> TruckController::wheelContact(int wheel) const {
    // This also covers a missing rig and an index out of range, so the read below needs no check.
    if (!wheelOnGround(wheel)) {
        return std::nullopt;
    }
    const btVector3& p = rig_->vehicle->getWheelInfo(wheel).m_raycastInfo.m_contactPointWS;
    return eng::Vec3{static_cast<float>(p.x()), static_cast<float>(p.y()),
                     static_cast<float>(p.z())};
}

float TruckController::wheelSlip() const {
    float slip = 0;
    for (int i = 0; rig_ && i < rig_->vehicle->getNumWheels(); ++i) {
        const btWheelInfo& w = rig_->vehicle->getWheelInfo(i);
        if (w.m_raycastInfo.m_isInContact) {
            // Bullet's skid info is 1 at full grip and drops as the tyre slides: 0.7 counts as 0.3
            // of slip.
            slip = std::max(slip, 1 - static_cast<float>(w.m_skidInfo));
        }
    }
    return eng::clamp01(slip);
}

void TruckController::onEnable() {
    ensureRig();
}

// The values stay on the wheels, and the action keeps applying them, until fixedUpdate writes new
// ones.
void TruckController::coast() {
    steer_ = 0;
    steerAngle_ = 0;
    if (!rig_ || !body_) {
        return;
    }
    btRaycastVehicle& v = *rig_->vehicle;
    // An impulse per wheel and step: 12000 kg at 0.02 s over 6 wheels gives 12 each, together
    // 0.006 m/s per step. A rig has at least one axle, so the wheel count is not zero.
    const float resistance = kCoastDeceleration * std::max(body_->mass, 1e-3f) *
                             eng::Time::fixedDeltaTime() / static_cast<float>(v.getNumWheels());
    for (int i = 0; i < v.getNumWheels(); ++i) {
        v.applyEngineForce(0, i);
        v.setBrake(resistance, i);
        v.setSteeringValue(0, i);
    }
}

void TruckController::fixedUpdate() {
    ensureRig();
    if (!rig_ || !body_ || !body_->inWorld()) {
        return;
    }
    const DriveInput in = (source_ ? *source_ : *playerInput()).read();
    const float dt = eng::Time::fixedDeltaTime();
    const float v = speed();

    float target = useSteeringWheel  ? in.steeringWheel
                   : useTiltSteering ? steerForTilt(in.tilt)
                                     : in.steer;
    target = eng::clamp(target, -1, 1);
    // At 0.02 s per step and the default speed, buttons move 0.04 a step and need 0.5 s from
    // centre to full lock; analog input moves 0.16.
    float rate = steerSpeed * (useSteeringWheel || useTiltSteering ? kAnalogSteerFactor : 1);
    steer_ = moveTowards(steer_, target, rate * dt);
    // The lock is applied after smoothing, so a held command gives a smaller angle as speed rises.
    steerAngle_ = steer_ * steerLockAt(v);

    float throttle = eng::clamp01(in.throttle);
    float brake = eng::clamp01(in.brake);
    float drive = 0; // m/s^2 forward
    float stop = 0;  // m/s^2 of braking
    // The first match wins: handbrake, then gas, then brake. The brake pedal slows the truck above
    // kHoldSpeed and reverses it below.
    if (in.handbrake) {
        stop = brakeDeceleration;
    } else if (throttle > 0 && v < -kHoldSpeed) {
        stop = throttle * brakeDeceleration; // rolling back: the gas pedal brakes first
    } else if (throttle > 0) {
        // At maxSpeed the engine only stops pushing; nothing brakes, so a slope can carry the
        // truck faster.
        drive = v < maxSpeed ? throttle * acceleration : 0;
    } else if (brake > 0 && v > kHoldSpeed) {
        stop = brake * brakeDeceleration;
    } else if (brake > 0) {
        drive = v > -maxReverseSpeed ? -brake * acceleration : 0;
    } else {
        stop = std::fabs(v) < kHoldSpeed ? brakeDeceleration : kCoastDeceleration;
    }

    btRaycastVehicle& veh = *rig_->vehicle;
    const int wheels = veh.getNumWheels();
    const int driven = wheels - rig_->steered;
    const float mass = std::max(body_->mass, 1e-3f);
    const float angle = steerAngle_ * eng::kDeg2Rad;
    for (int i = 0; i < wheels; ++i) {
        bool isDriven = i >= rig_->steered;
        veh.setSteeringValue(i < rig_->steered ? angle : 0, i);
        // Force shared by the driven wheels: 2.5 m/s^2 on 12000 kg over 4 wheels is 7500 N each.
        // With a single axle driven is 0, and the check avoids dividing by it.
        veh.applyEngineForce(isDriven && driven > 0 ? drive * mass / static_cast<float>(driven) : 0,
                             i);
        // Bullet's brake is the most impulse a wheel may take off in one step.
        veh.setBrake(stop * mass * dt / static_cast<float>(wheels), i);
    }
    // The action ignores a sleeping chassis, so any pedal or steering input must wake it. The
    // handbrake is not in the list: a parked truck may fall asleep.
    if (throttle > 0 || brake > 0 || target != 0 || std::fabs(v) > kHoldSpeed) {
        body_->wakeUp();
    }
}

void TruckController::onDisable() {
    coast();
}

// Dropping the rig unregisters its action, so this has to run while the physics world still
// exists. onDisable keeps the rig because the suspension must go on carrying the truck.
void TruckController::onDestroy() {
    rig_.reset();
}

} // namespace vehicle
