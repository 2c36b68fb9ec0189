// Vectors, quaternions and the small numeric helpers the game uses.
// Coordinates: y up, z forward, x right (left-handed). Angles in degrees at
// the API; Euler order is roll (z), then pitch (x), then yaw (y).
#pragma once

#include <cmath>

namespace eng {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

inline float clamp(float v, float lo, float hi) {
    // A NaN fails both comparisons and comes back unchanged.
    return v < lo ? lo : (v > hi ? hi : v);
}
inline float clamp01(float v) {
    return clamp(v, 0.0f, 1.0f);
}
// a + (b - a) * t with t clamped to [0, 1].
inline float lerp(float a, float b, float t) {
    // lerp(2, 6, 0.25) is 2 + 4 * 0.25 = 3, and t = 1.5 is cut to 1 and gives 6.
    return a + (b - a) * clamp01(t);
}

struct Vec2 {
    float x = 0, y = 0;
    friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    friend bool operator==(Vec2 a, Vec2 b) = default;
    float length() const { return std::sqrt(x * x + y * y); }
    static float distance(Vec2 a, Vec2 b) { return (a - b).length(); }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
    friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend Vec3 operator*(float s, Vec3 a) { return a * s; }
    friend Vec3 operator/(Vec3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
    Vec3& operator+=(Vec3 b) { return *this = *this + b; }
    Vec3& operator-=(Vec3 b) { return *this = *this - b; }
    // Compares exactly, without a tolerance, so results of different calculations may differ in
    // the last bit.
    friend bool operator==(Vec3 a, Vec3 b) = default;
    float length() const { return std::sqrt(x * x + y * y + z * z); }
    Vec3 normalized() const {
        float l = length();
        // Lengths up to 1e-12 give the zero vector instead of a division by almost nothing;
        // callers such as Mat4::lookAt can receive it.
        return l > 1e-12f ? *this / l : Vec3{};
    }
    static float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static Vec3 cross(Vec3 a, Vec3 b) {
        // Order matters: cross(up, forward) is right, and swapping the arguments flips the sign.
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static Vec3 scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static Vec3 lerp(Vec3 a, Vec3 b, float t) {
        t = clamp01(t);
        return a + (b - a) * t;
    }
    static float distance(Vec3 a, Vec3 b) { return (a - b).length(); }
    static constexpr Vec3 up() { return {0, 1, 0}; }
    static constexpr Vec3 forward() { return {0, 0, 1}; }
    static constexpr Vec3 right() { return {1, 0, 0}; }
    static constexpr Vec3 one() { return {1, 1, 1}; }
};

// A rotation, by default none. The operators expect unit length and do not restore it, so call
// normalized() after long chains of products.
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;

    static Quat identity() { return {}; }
    static Quat angleAxis(float degrees, Vec3 axis) {
        Vec3 n = axis.normalized();
        // Quaternions store half the angle: 180 degrees about y gives h = 90 degrees and about (0,
        // 1, 0, 0). A zero axis leaves x, y and z at zero, so the result turns nothing.
        float h = degrees * kDeg2Rad * 0.5f;
        float s = std::sin(h);
        return {n.x * s, n.y * s, n.z * s, std::cos(h)};
    }
    // Euler degrees: x pitch, y yaw, z roll; applied roll, then pitch, then yaw.
    static Quat euler(Vec3 deg) {
        return angleAxis(deg.y, Vec3::up()) * angleAxis(deg.x, Vec3::right()) *
               angleAxis(deg.z, Vec3::forward());
    }
    static Quat euler(float x, float y, float z) { return euler(Vec3{x, y, z}); }
    // The inverse of euler(); each angle in [0, 360).
    Vec3 eulerAngles() const;

    // a * b applies b first, then a; swapping them generally gives another rotation.
    friend Quat operator*(Quat a, Quat b) {
        return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
                a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
    }
    friend Vec3 operator*(Quat q, Vec3 v) {
        Vec3 u{q.x, q.y, q.z};
        // A shorter form of q * v * inverse(q), valid only for unit q. For q = (0, 1, 0, 0) and v
        // = (1, 0, 0), t is (0, 0, -2), cross(u, t) is (-2, 0, 0) and the result is (-1, 0, 0).
        Vec3 t = Vec3::cross(u, v) * 2.0f;
        return v + t * q.w + Vec3::cross(u, t);
    }
    // q and -q are the same rotation but compare unequal; angle() treats them as equal.
    friend bool operator==(Quat a, Quat b) = default;
    // Flipping the axis part inverts only a unit quaternion.
    Quat inverse() const { return {-x, -y, -z, w}; }
    Quat normalized() const {
        float l = std::sqrt(x * x + y * y + z * z + w * w);
        // A quaternion of almost no length becomes the identity.
        return l > 1e-12f ? Quat{x / l, y / l, z / l, w / l} : Quat{};
    }
    // The angle between two unit rotations in degrees, from 0 to 180.
    static float angle(Quat a, Quat b);
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(Color, Color) = default;
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(Rect, Rect) = default;
};

} // namespace eng
