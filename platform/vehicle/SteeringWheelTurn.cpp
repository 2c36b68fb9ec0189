/*
 * Adds up changes of the pointer's angle into a wheel angle clamped to the stop, and shrinks that
 * angle towards zero on release.
 */
#include "platform/vehicle/SteeringWheelTurn.h"

#include <algorithm>
#include <cmath>

namespace vehicle {

void SteeringWheelTurn::hold(eng::Vec2 centre, float radius, eng::Vec2 at) {
    if (!held_) {
        held_ = true;
        tracking_ = false;
    }
    const float dx = at.x - centre.x, dy = at.y - centre.y;
    if (std::hypot(dx, dy) < radius * kHubShare) {
        tracking_ = false;
        return;
    }
    // Screen y grows downwards: straight up is 0, right is 90.
    const float pointer = std::atan2(dx, -dy) * eng::kRad2Deg;
    if (tracking_) {
        // The remainder takes the short way round: from 170 to -170 the difference is -340, which
        // becomes a step of 20.
        float step = std::remainder(pointer - pointerAngle_, 360.0f);
        angle_ = eng::clamp(angle_ + step, -maxAngle_, maxAngle_);
    }
    pointerAngle_ = pointer;
    tracking_ = true;
}

void SteeringWheelTurn::release(float seconds) {
    held_ = false;
    tracking_ = false;
    // At 100 degrees and 0.02 s this is 1000 * 0.02 = 20, leaving 80; below 9 degrees the minimum
    // speed takes over.
    const float back = std::max(std::fabs(angle_) * kReturnRate, kMinReturnSpeed) * seconds;
    angle_ = std::fabs(angle_) <= back ? 0.0f : angle_ - std::copysign(back, angle_);
}

void SteeringWheelTurn::reset() {
    held_ = false;
    tracking_ = false;
    angle_ = 0;
}

} // namespace vehicle
