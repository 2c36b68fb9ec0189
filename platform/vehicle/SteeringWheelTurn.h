// How far the on-screen steering wheel is turned. A held wheel follows the angle the
// pointer is dragged through around its centre, as a hand turns a real one: only the
// change of the pointer's angle counts, so grabbing it anywhere does not jerk it, a
// drag that goes on past the stop leaves it at the stop, and turning back moves it at
// once. Let go, it returns to the centre, quickly at first and easing in. Angles are
// degrees, positive clockwise as seen on screen (steering right).
#pragma once

#include "engine/math/Math.h"

namespace vehicle {

class SteeringWheelTurn {
public:
    static constexpr float kDefaultMaxAngle = 180;
    // Round the hub (this share of the radius) the pointer's angle is too jumpy to follow:
    // the wheel holds still there and takes up the pointer again where it comes out.
    static constexpr float kHubShare = 0.15f;
    // Let go, the angle shrinks by this share per second, and by at least kMinReturnSpeed
    // degrees per second so that it comes to rest at the centre.
    static constexpr float kReturnRate = 10;
    static constexpr float kMinReturnSpeed = 90;

    // The stop either way (degrees, above 0).
    void setMaxAngle(float degrees) { maxAngle_ = degrees > 0 ? degrees : kDefaultMaxAngle; }
    float maxAngle() const { return maxAngle_; }

    // Held this frame by a pointer at `at` (screen pixels); the wheel's centre and
    // radius on screen.
    void hold(eng::Vec2 centre, float radius, eng::Vec2 at);
    // Not held this frame, `seconds` (real time) after the last one.
    void release(float seconds);
    // Straight, not held.
    void reset();

    bool held() const { return held_; }
    float angle() const { return angle_; }
    // -1 (full left) .. 1 (full right): the angle over the stop.
    float steer() const { return angle_ / maxAngle_; }

private:
    float maxAngle_ = kDefaultMaxAngle;
    float angle_ = 0;
    bool held_ = false;
    bool tracking_ = false;  // the pointer's last angle is known
    float pointerAngle_ = 0; // degrees, clockwise from straight up
};

} // namespace vehicle
