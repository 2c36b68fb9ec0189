#include "engine/math/Math.h"

namespace eng {

namespace {
float wrap360(float a) {
    a = std::fmod(a, 360.0f);
    if (a < 0) {
        a += 360.0f;
    }
    return a >= 360.0f ? 0.0f : a;
}
} // namespace

Vec3 Quat::eulerAngles() const {
    // q = Ry(yaw) * Rx(pitch) * Rz(roll); the rotation matrix's third row and
    // column give the angles directly.
    Quat q = normalized();
    float sinPitch = 2.0f * (q.w * q.x - q.y * q.z);
    sinPitch = clamp(sinPitch, -1.0f, 1.0f);
    float pitch = std::asin(sinPitch);
    float yaw;
    float roll;
    if (std::fabs(sinPitch) < 0.99999f) {
        yaw = std::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
        roll = std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z));
    } else {
        // Gimbal lock: fold the roll into the yaw.
        yaw = std::atan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z));
        roll = 0.0f;
    }
    return {wrap360(pitch * kRad2Deg), wrap360(yaw * kRad2Deg), wrap360(roll * kRad2Deg)};
}

float Quat::angle(Quat a, Quat b) {
    // From the relative rotation's axis part and real part: atan2 stays exact for tiny
    // angles, where acos of a dot product that rounds to just below 1 reads 0.04 degrees.
    Quat r = a.inverse() * b;
    float s = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    return 2.0f * std::atan2(s, std::fabs(r.w)) * kRad2Deg;
}

} // namespace eng
