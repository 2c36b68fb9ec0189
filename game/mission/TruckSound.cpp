/*
 * Derives the engine's and tyres' loudness and pitch from the truck's state every frame. update()
 * gathers three raw values (pedal, wheel slip and share of grip in use), smooths them into load_,
 * slip_ and grip_, and passes those to the const functions that map them to sound. Speed goes in
 * unsmoothed. Grip use comes from the change in the body's velocity between frames, so the last
 * velocity must be stored on each frame that time advances.
 */
#include "game/mission/TruckSound.h"

#include "engine/core/GameObject.h"
#include "engine/math/Math.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/Reflect.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <cmath>

namespace hauler::mission {

namespace {
// Below this speed (m/s) the brake pedal drives the truck backwards: engine work.
constexpr float kReverseSpeed = 0.5f;
} // namespace

// With the defaults and a top speed of 20 m/s, 10 m/s is share 0.5 and inGear 2: the third gear
// has just taken over, rpm is 0.35 and the pitch 0.915, or 1.115 at full pedal.
float TruckSound::enginePitch(float speed, float load) const {
    const float top = truck ? std::max(truck->maxSpeed, 0.1f) : 20.0f;
    const float share = eng::clamp01(std::fabs(speed) / top);
    const int n = std::max(gears, 1);
    // Through each gear the engine climbs from a little above idle to the top of its
    // range, then drops back as the next gear takes over; first gear starts at idle.
    const float inGear = share * static_cast<float>(n);
    // At top speed inGear equals n; the cap keeps the last gear, so within reaches 1 instead of
    // dropping into a gear that does not exist.
    const float gear = std::min(std::floor(inGear), static_cast<float>(n - 1));
    const float within = eng::clamp01(inGear - gear);
    const float rpm = gear == 0 ? within : 0.35f + 0.65f * within;
    return idlePitch + (topPitch - idlePitch) * rpm + loadPitch * eng::clamp01(load);
}

// Speed alone counts for up to 0.4 of the effort, so coasting at top speed gives 0.48 with the
// defaults, not the idle 0.3.
float TruckSound::engineVolume(float speed, float load) const {
    const float top = truck ? std::max(truck->maxSpeed, 0.1f) : 20.0f;
    const float share = eng::clamp01(std::fabs(speed) / top);
    const float effort = std::max(eng::clamp01(load), 0.4f * share);
    return idleVolume + (fullVolume - idleVolume) * effort;
}

// The louder cause wins, and the two are not added. With the defaults, slip 0.3 gives 0.5 and grip
// use 0.6 gives about 0.29, so the result is 0.5.
float TruckSound::tyreLevel(float slip, float gripUse) const {
    const float sliding = eng::clamp01((slip - skidFrom) / std::max(skidFull - skidFrom, 1e-3f));
    const float squeal =
        eng::clamp01((gripUse - squealFrom) / std::max(squealFull - squealFrom, 1e-3f));
    return std::max(sliding, squeal);
}

void TruckSound::update() {
    if (!truck) {
        return;
    }
    float pedal = 0;
    float slip = 0;
    float gripUse = 0;
    const float speed = truck->speed();
    const float dt = eng::Time::deltaTime();
    const auto* body = truck->getComponent<eng::PhysicsBody>();
    // While the controller is off, the raw values stay 0 and the smoothed ones die away.
    if (truck->isActiveAndEnabled()) {
        // The pedal the truck is driven with, whoever drives it (player or autopilot).
        const auto& source = truck->inputSource();
        const vehicle::DriveInput in = (source ? *source : *vehicle::playerInput()).read();
        // At 10 m/s the brake slows the truck and adds no engine load; standing or rolling
        // backwards, it counts like the throttle.
        const float brake = speed < kReverseSpeed ? eng::clamp01(in.brake) : 0.0f;
        pedal = in.handbrake ? 0.0f : std::max(eng::clamp01(in.throttle), brake);
        slip = truck->wheelSlip();
    }
    // A stopped clock gives dt 0, which would divide by zero below.
    if (body && dt > 0) {
        // The body's acceleration along the ground, against what the tyres can give.
        const eng::Vec3 v = body->velocity();
        // The first frame has no earlier velocity to compare with; taking it as zero would make a
        // moving truck squeal at once.
        eng::Vec3 a = haveVelocity_ ? (v - lastVelocity_) * (1 / dt) : eng::Vec3{};
        a.y = 0;
        bool grounded = false;
        // One wheel on the ground is enough; in the air the tyres cannot squeal.
        for (int i = 0; i < truck->wheelCount(); ++i) {
            grounded = grounded || truck->wheelOnGround(i);
        }
        // With frictionSlip 1 the limit is 9.81 m/s2, so braking at 4.905 uses half the grip, just
        // where the default squeal begins.
        const float grip = std::max(truck->frictionSlip, 0.05f) * 9.81f;
        gripUse = grounded && truck->isActiveAndEnabled() ? a.length() / grip : 0.0f;
        lastVelocity_ = v;
        haveVelocity_ = true;
    }
    // The clamp stops a long frame from overshooting: at the default response, 0.125 s or more
    // lands exactly on the target.
    const float follow = eng::clamp01(dt * response);
    load_ += (pedal - load_) * follow;
    slip_ += (slip - slip_) * follow;
    grip_ += (gripUse - grip_) * follow;
    if (engine) {
        engine->pitch = enginePitch(speed, load_);
        engine->volume = engineVolume(speed, load_);
    }
    if (skid) {
        // Sliding at a crawl makes no squeal.
        const float moving = eng::clamp01(std::fabs(speed) / 2.0f);
        skid->volume = skidVolume * tyreLevel(slip_, grip_) * moving;
        skid->pitch = 0.9f + 0.2f * eng::clamp01(std::fabs(speed) / 20.0f);
    }
}

void TruckSound::registerType(eng::TypeRegistry& r) {
    r.component<TruckSound>("TruckSound")
        .field("truck", &TruckSound::truck)
        .field("engine", &TruckSound::engine)
        .field("skid", &TruckSound::skid)
        .field("idlePitch", &TruckSound::idlePitch)
        .field("topPitch", &TruckSound::topPitch)
        .field("loadPitch", &TruckSound::loadPitch)
        .field("gears", &TruckSound::gears)
        .field("idleVolume", &TruckSound::idleVolume)
        .field("fullVolume", &TruckSound::fullVolume)
        .field("skidFrom", &TruckSound::skidFrom)
        .field("skidFull", &TruckSound::skidFull)
        .field("skidVolume", &TruckSound::skidVolume)
        .field("squealFrom", &TruckSound::squealFrom)
        .field("squealFull", &TruckSound::squealFull)
        .field("response", &TruckSound::response);
}

} // namespace hauler::mission
