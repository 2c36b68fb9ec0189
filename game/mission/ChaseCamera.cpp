#include "game/mission/ChaseCamera.h"

#include "engine/math/Math.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RayCast.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Render.h"
#include "engine/run/Engine.h"
#include "engine/time/Time.h"
#include "game/mission/CameraMove.h"

#include <btBulletDynamicsCommon.h>
#include <cmath>

namespace hauler::mission {

namespace {

// A target that moves farther than this in one frame was placed, not driven (metres).
constexpr float kJump = 30;
// How far above and below the camera the ground is looked for (metres).
constexpr float kGroundProbe = 60;
// The camera stops this far in front of what stands between it and the target.
constexpr float kWallMargin = 0.5f;

float wrap180(float degrees) {
    degrees = std::fmod(degrees + 180.0f, 360.0f);
    if (degrees < 0) {
        degrees += 360.0f;
    }
    return degrees - 180.0f;
}

// Share of the way to close in a frame of dt seconds at `rate` per second.
float follow(float rate, float dt) {
    return 1.0f - std::exp(-std::max(rate, 0.0f) * dt);
}

btVector3 bt(eng::Vec3 v) {
    return {v.x, v.y, v.z};
}

eng::Quat lookRotation(eng::Vec3 from, eng::Vec3 to) {
    eng::Vec3 d = to - from;
    float flat = std::sqrt(d.x * d.x + d.z * d.z);
    float pitch = -std::atan2(d.y, flat) * eng::kRad2Deg;
    float yaw = std::atan2(d.x, d.z) * eng::kRad2Deg;
    return eng::Quat::euler(pitch, yaw, 0);
}

// The heading of an object's forward axis seen from above, or `fallback` when it points
// straight up or down.
float headingOf(const eng::Transform& t, float fallback) {
    eng::Vec3 f = t.forward();
    if (f.x * f.x + f.z * f.z < 1e-4f) {
        return fallback;
    }
    return std::atan2(f.x, f.z) * eng::kRad2Deg;
}

} // namespace

void ChaseCamera::start() {
    showView(true);
}

eng::Vec3 ChaseCamera::desiredPosition(float yaw) const {
    float h = yaw * eng::kDeg2Rad;
    eng::Vec3 back{-std::sin(h) * distance, height, -std::cos(h) * distance};
    return target->transform().position() + back;
}

eng::Vec3 ChaseCamera::lookPoint() const {
    return target->transform().position() + eng::Vec3{0, lookHeight, 0};
}

eng::Vec3 ChaseCamera::keptClear(eng::Vec3 position) const {
    auto& world = gameObject().engine().physics().bulletWorld();
    const btCollisionObject* truck = nullptr;
    if (auto* body = target->getComponent<eng::PhysicsBody>()) {
        truck = body->bulletBody();
    }
    // From above the target at the camera's height: the ray passes over the cargo.
    eng::Vec3 from = target->transform().position() + eng::Vec3{0, height, 0};
    eng::RayHit hit;
    if (eng::closestSolidHit(world, bt(from), bt(position), truck, hit)) {
        eng::Vec3 d = position - from;
        float len = d.length();
        float keep = std::max(len * static_cast<float>(hit.fraction) - kWallMargin, 0.0f);
        position = from + (len > 1e-4f ? d / len : eng::Vec3{}) * keep;
    }
    eng::RayHit ground;
    eng::Vec3 top = position + eng::Vec3{0, kGroundProbe, 0};
    eng::Vec3 bottom = position - eng::Vec3{0, kGroundProbe, 0};
    if (eng::closestSolidHit(world, bt(top), bt(bottom), truck, ground)) {
        float floor = static_cast<float>(ground.point.y()) + clearance;
        position.y = std::max(position.y, floor);
    }
    return position;
}

void ChaseCamera::snap() {
    yaw_ = headingOf(target->transform(), yaw_);
    eng::Vec3 p = keptClear(desiredPosition(yaw_));
    transform().setPositionAndRotation(p, lookRotation(p, lookPoint()));
    placed_ = true;
}

void ChaseCamera::showView(bool chase) {
    if (auto* own = getComponent<eng::Camera>()) {
        own->setEnabled(chase);
    }
    if (CameraMove* o = orbit.get()) {
        if (auto* cam = o->getComponent<eng::Camera>()) {
            cam->setEnabled(!chase);
        }
    }
}

void ChaseCamera::lateUpdate() {
    bool looking = orbit && orbit->canDrag;
    if (looking != looking_) {
        looking_ = looking;
        if (looking) {
            // The look-around view starts from where this one stands.
            eng::Vec3 angles = transform().eulerAngles();
            orbit->x = angles.y;
            orbit->y = angles.x > 180 ? angles.x - 360 : angles.x;
            orbit->transform().setPositionAndRotation(transform().position(),
                                                      transform().rotation());
        }
        showView(!looking);
    }
    if (!target) {
        return;
    }
    // Only the picture follows the truck: without one the camera waits, and takes its place
    // behind the truck at once in the next drawn frame.
    if (!gameObject().engine().drawsPictures()) {
        placed_ = false;
        return;
    }
    eng::Vec3 at = target->transform().position();
    if (!placed_ || eng::Vec3::distance(at, lastTarget_) > kJump) {
        lastTarget_ = at;
        snap();
        return;
    }
    lastTarget_ = at;
    const float dt = eng::Time::deltaTime();
    float heading = headingOf(target->transform(), yaw_);
    yaw_ = wrap180(yaw_ + wrap180(heading - yaw_) * follow(turnSpeed, dt));
    eng::Vec3 p =
        eng::Vec3::lerp(transform().position(), desiredPosition(yaw_), follow(followSpeed, dt));
    p = keptClear(p);
    transform().setPositionAndRotation(p, lookRotation(p, lookPoint()));
}

void ChaseCamera::registerType(eng::TypeRegistry& r) {
    r.component<ChaseCamera>("ChaseCamera")
        .field("target", &ChaseCamera::target)
        .field("orbit", &ChaseCamera::orbit)
        .field("distance", &ChaseCamera::distance)
        .field("height", &ChaseCamera::height)
        .field("lookHeight", &ChaseCamera::lookHeight)
        .field("followSpeed", &ChaseCamera::followSpeed)
        .field("turnSpeed", &ChaseCamera::turnSpeed)
        .field("clearance", &ChaseCamera::clearance);
}

} // namespace hauler::mission
