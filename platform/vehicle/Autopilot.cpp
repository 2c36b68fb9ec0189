#include "platform/vehicle/Autopilot.h"

#include "engine/core/GameObject.h"
#include "engine/io/Log.h"

#include <algorithm>
#include <cmath>

namespace vehicle {

namespace {
// How far ahead (m) the speed plan looks for curves.
constexpr float kPlanHorizon = 80;
// The speed (m/s) it still rolls at when it reaches the last waypoint.
constexpr float kArrivalSpeed = 1;
// Pedal gains per m/s of speed error, and the most of each pedal it uses.
constexpr float kThrottleGain = 0.6f;
constexpr float kMaxThrottle = 0.8f;
constexpr float kBrakeGain = 0.25f;
constexpr float kMaxBrake = 0.5f;

eng::Vec3 flat(eng::Vec3 v) {
    return {v.x, 0, v.z};
}
} // namespace

TruckController* Autopilot::controller() {
    if (truck) {
        return truck.get();
    }
    return getComponent<TruckController>();
}

bool Autopilot::buildPath() {
    TruckController* c = controller();
    path_.clear();
    segment_ = 0;
    if (!c) {
        return false;
    }
    path_.push_back(flat(c->transform().position()));
    for (const auto& w : waypoints) {
        if (w) {
            path_.push_back(flat(w->transform().position()));
        }
    }
    if (path_.size() < 2) {
        path_.clear();
        return false;
    }
    curvature_.assign(path_.size(), 0.0f);
    for (std::size_t k = 1; k + 1 < path_.size(); ++k) {
        eng::Vec3 in = path_[k] - path_[k - 1];
        eng::Vec3 out = path_[k + 1] - path_[k];
        float lin = in.length();
        float lout = out.length();
        if (lin < 1e-3f || lout < 1e-3f) {
            continue;
        }
        float cosTurn = eng::clamp(eng::Vec3::dot(in, out) / (lin * lout), -1, 1);
        curvature_[k] = std::acos(cosTurn) / (0.5f * (lin + lout));
    }
    return true;
}

void Autopilot::onEnable() {
    // Switched on again, it drives the path anew from wherever the truck stands; the room for
    // it is made here, where the waypoints are handed over, not in the step that builds it.
    path_.clear();
    path_.reserve(waypoints.size() + 1);
    curvature_.reserve(waypoints.size() + 1);
    arrived = false;
}

void Autopilot::onDisable() {
    // The truck goes back to whoever drove it before (the player's controls).
    if (TruckController* c = driving_.get(); c && c->inputSource() == input_) {
        c->setInputSource(previous_);
    }
    previous_.reset();
    driving_.reset();
}

float Autopilot::plannedSpeed(eng::Vec3 point) const {
    float allowed = targetSpeed;
    // The most speed at which the truck can still slow down for path_[k], `ahead` m away.
    auto limitAt = [&](std::size_t k, float ahead) {
        if (k + 1 == path_.size()) {
            float stop = std::max(ahead - arriveRadius * 0.5f, 0.0f);
            allowed = std::min(allowed, std::sqrt(2 * deceleration * stop) + kArrivalSpeed);
            return;
        }
        const float curvature = curvature_[k];
        if (curvature > 1e-4f) {
            float corner = std::sqrt(lateralAcceleration / curvature);
            allowed = std::min(allowed, std::sqrt(corner * corner + 2 * deceleration * ahead));
        }
    };
    // The waypoint just passed still bends the path under the truck.
    limitAt(segment_, 0);
    float ahead = eng::Vec3::distance(point, path_[segment_ + 1]);
    for (std::size_t k = segment_ + 1; k < path_.size() && ahead < kPlanHorizon; ++k) {
        limitAt(k, ahead);
        if (k + 1 < path_.size()) {
            ahead += eng::Vec3::distance(path_[k], path_[k + 1]);
        }
    }
    return allowed;
}

void Autopilot::fixedUpdate() {
    TruckController* c = controller();
    if (!c) {
        return;
    }
    if (path_.empty() && !buildPath()) {
        return;
    }
    if (driving_.get() != c) {
        if (TruckController* old = driving_.get(); old && old->inputSource() == input_) {
            old->setInputSource(previous_);
        }
        previous_ = c->inputSource() == input_ ? nullptr : c->inputSource();
        c->setInputSource(input_);
        driving_ = c;
    }
    DriveInput& in = input_->state;
    in = DriveInput{};
    if (arrived) {
        in.handbrake = true;
        return;
    }

    const eng::Transform& t = c->transform();
    const eng::Vec3 pos = flat(t.position());
    const float v = c->speed();

    // Progress: on to the next segment once the truck is past the end of this one.
    float along = 0; // fraction of the current segment covered
    for (;;) {
        eng::Vec3 a = path_[segment_];
        eng::Vec3 ab = path_[segment_ + 1] - a;
        float len2 = std::max(eng::Vec3::dot(ab, ab), 1e-6f);
        along = eng::Vec3::dot(pos - a, ab) / len2;
        if (along >= 1 && segment_ + 2 < path_.size()) {
            ++segment_;
            continue;
        }
        break;
    }
    const bool lastSegment = segment_ + 2 == path_.size();
    if (lastSegment && (eng::Vec3::distance(pos, path_.back()) < arriveRadius || along >= 1)) {
        arrived = true;
        in.handbrake = true;
        eng::Log::info({"Autopilot: ", c->gameObject().name(), " reached the last waypoint"});
        onArrived.invoke();
        return;
    }

    // Pure pursuit from the rear axle to a point ahead on the path.
    eng::Vec3 a = path_[segment_];
    eng::Vec3 b = path_[segment_ + 1];
    eng::Vec3 point = a + (b - a) * eng::clamp01(along);
    float lookahead = eng::clamp(0.8f * std::fabs(v) + 5, 6, 14);
    float left = lookahead;
    std::size_t k = segment_ + 1;
    eng::Vec3 aim = point;
    while (left > 0) {
        float step = eng::Vec3::distance(aim, path_[k]);
        if (step >= left) {
            aim = aim + (path_[k] - aim) * (left / step);
            break;
        }
        left -= step;
        aim = path_[k];
        if (k + 1 == path_.size()) {
            break;
        }
        ++k;
    }
    eng::Vec3 forward = flat(t.forward()).normalized();
    eng::Vec3 right{forward.z, 0, -forward.x};
    eng::Vec3 rear =
        flat(t.transformPoint({0, 0, c->axles.empty() ? 0.0f : c->axles[0] - c->wheelbase()}));
    eng::Vec3 d = aim - rear;
    float reach = std::max(d.length(), 1.0f);
    float alpha = std::atan2(eng::Vec3::dot(right, d), eng::Vec3::dot(forward, d));
    float wheelAngle = std::atan(2 * c->wheelbase() * std::sin(alpha) / reach) * eng::kRad2Deg;
    float lock = std::max(c->steerLockAt(v), 1.0f);
    float command = eng::clamp(wheelAngle / lock, -1, 1);
    in.steer = command;
    in.steeringWheel = command;
    in.tilt = c->tiltFor(command);

    // Pedals: follow the planned speed.
    float wanted = plannedSpeed(point);
    float error = wanted - v;
    if (error > 0) {
        in.throttle = std::min(error * kThrottleGain, kMaxThrottle);
    } else if (error < -0.3f && v > 1) {
        in.brake = std::min(-error * kBrakeGain, kMaxBrake);
    }
}

} // namespace vehicle
