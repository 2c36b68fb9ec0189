// 4x4 matrices for the GL renderer: column-major storage (m[column * 4 + row]) acting on
// column vectors, as GLSL expects. View space is the engine's own (x right, y up, z
// forward, left-handed); projections map it to GL clip space.
#pragma once

#include "engine/math/Math.h"

#include <array>

namespace frontend::gl {

struct Mat4 {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& at(int row, int col) { return m[static_cast<std::size_t>(col * 4 + row)]; }
    float at(int row, int col) const { return m[static_cast<std::size_t>(col * 4 + row)]; }

    friend Mat4 operator*(const Mat4& a, const Mat4& b) {
        Mat4 r;
        for (int c = 0; c < 4; ++c) {
            for (int row = 0; row < 4; ++row) {
                float s = 0;
                for (int k = 0; k < 4; ++k) {
                    s += a.at(row, k) * b.at(k, c);
                }
                r.at(row, c) = s;
            }
        }
        return r;
    }
    eng::Vec3 point(eng::Vec3 p) const {
        float w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
        eng::Vec3 r{at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
                    at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
                    at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
        return w != 0 && w != 1 ? r / w : r;
    }
    // Translation, then rotation, then scale applied to a local point (T * R * S).
    static Mat4 trs(eng::Vec3 t, eng::Quat q, eng::Vec3 s) {
        Mat4 r;
        eng::Vec3 x = q * eng::Vec3{s.x, 0, 0};
        eng::Vec3 y = q * eng::Vec3{0, s.y, 0};
        eng::Vec3 z = q * eng::Vec3{0, 0, s.z};
        r.m = {x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, t.x, t.y, t.z, 1};
        return r;
    }
    // The inverse of a rigid pose (rotation and translation only).
    static Mat4 inversePose(eng::Vec3 t, eng::Quat q) {
        eng::Quat inv = q.inverse();
        eng::Vec3 x = inv * eng::Vec3{1, 0, 0};
        eng::Vec3 y = inv * eng::Vec3{0, 1, 0};
        eng::Vec3 z = inv * eng::Vec3{0, 0, 1};
        eng::Vec3 p = inv * (-t);
        Mat4 r;
        r.m = {x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, p.x, p.y, p.z, 1};
        return r;
    }
    // Vertical field of view in degrees; view-space z in [near, far] maps to depth -1..1.
    static Mat4 perspective(float fovDeg, float aspect, float near, float far) {
        float f = 1.0f / std::tan(fovDeg * eng::kDeg2Rad * 0.5f);
        Mat4 r;
        r.m = {f / aspect,
               0,
               0,
               0,
               0,
               f,
               0,
               0,
               0,
               0,
               (far + near) / (far - near),
               1,
               0,
               0,
               -2 * far * near / (far - near),
               0};
        return r;
    }
    // The view-space box [left, right] x [bottom, top] x [near, far] onto clip space.
    static Mat4 orthographic(float left, float right, float bottom, float top, float near,
                             float far) {
        Mat4 r;
        r.m = {2 / (right - left),
               0,
               0,
               0,
               0,
               2 / (top - bottom),
               0,
               0,
               0,
               0,
               2 / (far - near),
               0,
               -(right + left) / (right - left),
               -(top + bottom) / (top - bottom),
               -(far + near) / (far - near),
               1};
        return r;
    }
    Mat4 inverse() const;
};

} // namespace frontend::gl
