// 4x4 matrices for cameras and the renderer.
//
// Convention: column vectors, so a matrix applies to a point as M * p and
// A * B applies B first. Storage is column-major (m[column * 4 + row]), the
// layout OpenGL takes without transposing.
//
// Camera space is the camera's own frame: x right, y up, z forward (the same
// left-handed axes as the world). Projections map view depth near..far to
// clip z/w -1..1 with w = view z, so a visible point has -w <= x, y, z <= w.
#pragma once

#include "engine/math/Math.h"

#include <array>

namespace eng {

struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
    friend bool operator==(Vec4, Vec4) = default;
    static float dot(Vec4 a, Vec4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
};

struct Mat4 {
    std::array<float, 16> m{}; // column-major

    static Mat4 identity();
    // Rows given as written on paper.
    static Mat4 fromRows(const std::array<std::array<float, 4>, 4>& rows);
    static Mat4 translation(Vec3 t);
    static Mat4 rotation(Quat q);
    static Mat4 scale(Vec3 s);
    // translation * rotation * scale
    static Mat4 trs(Vec3 t, Quat q, Vec3 s);
    // Vertical field of view in degrees; aspect = width / height.
    static Mat4 perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane);
    // Half the view height is `size`.
    static Mat4 orthographic(float size, float aspect, float nearPlane, float farPlane);
    // The world-to-camera matrix of an eye at `eye` looking at `target`.
    static Mat4 lookAt(Vec3 eye, Vec3 target, Vec3 up);

    float at(int row, int column) const { return m[static_cast<std::size_t>(column * 4 + row)]; }
    float& at(int row, int column) { return m[static_cast<std::size_t>(column * 4 + row)]; }
    Vec4 row(int r) const { return {at(r, 0), at(r, 1), at(r, 2), at(r, 3)}; }
    void setRow(int r, Vec4 v);

    friend Mat4 operator*(const Mat4& a, const Mat4& b);
    friend Vec4 operator*(const Mat4& a, Vec4 v);
    friend bool operator==(const Mat4&, const Mat4&) = default;

    // With w = 1, divided by the resulting w when that is not 1 (projections).
    Vec3 multiplyPoint(Vec3 p) const;
    // With w = 1 and no divide: the affine part only.
    Vec3 multiplyPoint3x4(Vec3 p) const;
    // With w = 0 (directions, normals of rigid transforms).
    Vec3 multiplyVector(Vec3 v) const;
    Mat4 transposed() const;
    // The inverse; the zero matrix when this one is singular.
    Mat4 inverse() const;
    float determinant() const;
};

} // namespace eng
