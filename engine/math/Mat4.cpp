/*
 * Builds the affine, projection and view matrices, and multiplies, applies and inverts them.
 * Elements go through at(row, column), so the code reads as on paper whatever the storage order.
 * Factories start from identity() or fromRows(); trs() chains three of them, and its rightmost
 * factor acts on a point first. The multiply functions differ only in the w they feed in and
 * whether they divide by the result. determinant() and inverse() share the 2x2 minors computed
 * once in Minors.
 */
#include "engine/math/Mat4.h"

#include <cmath>

namespace eng {

Mat4 Mat4::identity() {
    Mat4 r;
    r.at(0, 0) = r.at(1, 1) = r.at(2, 2) = r.at(3, 3) = 1;
    return r;
}

Mat4 Mat4::fromRows(const std::array<std::array<float, 4>, 4>& rows) {
    Mat4 r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            r.at(i, j) = rows[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
        }
    }
    return r;
}

void Mat4::setRow(int r, Vec4 v) {
    at(r, 0) = v.x;
    at(r, 1) = v.y;
    at(r, 2) = v.z;
    at(r, 3) = v.w;
}

Mat4 Mat4::translation(Vec3 t) {
    Mat4 r = identity();
    r.at(0, 3) = t.x;
    r.at(1, 3) = t.y;
    r.at(2, 3) = t.z;
    return r;
}

// The columns are the rotated x, y and z axes, so q must have unit length. A 90 degree yaw sends
// right to (0, 0, -1), which becomes the first column.
Mat4 Mat4::rotation(Quat q) {
    Vec3 x = q * Vec3::right();
    Vec3 y = q * Vec3::up();
    Vec3 z = q * Vec3::forward();
    return fromRows({{{x.x, y.x, z.x, 0}, {x.y, y.y, z.y, 0}, {x.z, y.z, z.z, 0}, {0, 0, 0, 1}}});
}

Mat4 Mat4::scale(Vec3 s) {
    Mat4 r = identity();
    r.at(0, 0) = s.x;
    r.at(1, 1) = s.y;
    r.at(2, 2) = s.z;
    return r;
}

Mat4 Mat4::trs(Vec3 t, Quat q, Vec3 s) {
    return translation(t) * rotation(q) * scale(s);
}

// The last row copies view z into w for the later divide. With near 1 and far 3 the depth row is
// 2z - 3: z = 1 gives -1 / 1 = -1 and z = 3 gives 3 / 3 = 1. The aspect must not be zero, nor the
// planes equal.
Mat4 Mat4::perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane) {
    float f = 1.0f / std::tan(fovYDegrees * kDeg2Rad * 0.5f);
    float range = farPlane - nearPlane;
    return fromRows({{{f / aspect, 0, 0, 0},
                      {0, f, 0, 0},
                      {0, 0, (farPlane + nearPlane) / range, -2.0f * farPlane * nearPlane / range},
                      {0, 0, 1, 0}}});
}

// w stays 1, so depth is linear: near 1 and far 3 give z - 2, which maps 1 to -1 and 3 to 1.
Mat4 Mat4::orthographic(float size, float aspect, float nearPlane, float farPlane) {
    float range = farPlane - nearPlane;
    return fromRows({{{1.0f / (size * aspect), 0, 0, 0},
                      {0, 1.0f / size, 0, 0},
                      {0, 0, 2.0f / range, -(farPlane + nearPlane) / range},
                      {0, 0, 0, 1}}});
}

// The rows are the camera's axes, and the last column moves the eye to the origin. If eye equals
// target, or up is parallel to the view direction, normalized() returns zero and the matrix is
// singular.
Mat4 Mat4::lookAt(Vec3 eye, Vec3 target, Vec3 up) {
    Vec3 z = (target - eye).normalized();
    Vec3 x = Vec3::cross(up, z).normalized();
    // z and x are already perpendicular unit vectors, so y needs no normalizing.
    Vec3 y = Vec3::cross(z, x);
    return fromRows({{{x.x, x.y, x.z, -Vec3::dot(x, eye)},
                      {y.x, y.y, y.z, -Vec3::dot(y, eye)},
                      {z.x, z.y, z.z, -Vec3::dot(z, eye)},
                      {0, 0, 0, 1}}});
}

Mat4 operator*(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            float s = 0;
            for (int k = 0; k < 4; ++k) {
                s += a.at(i, k) * b.at(k, j);
            }
            r.at(i, j) = s;
        }
    }
    return r;
}

Vec4 operator*(const Mat4& a, Vec4 v) {
    return {Vec4::dot(a.row(0), v), Vec4::dot(a.row(1), v), Vec4::dot(a.row(2), v),
            Vec4::dot(a.row(3), v)};
}

Vec3 Mat4::multiplyPoint(Vec3 p) const {
    Vec4 r = *this * Vec4{p.x, p.y, p.z, 1};
    // w = 0 is left undivided, which avoids a division by zero.
    if (r.w != 1.0f && r.w != 0.0f) {
        return {r.x / r.w, r.y / r.w, r.z / r.w};
    }
    return {r.x, r.y, r.z};
}

Vec3 Mat4::multiplyPoint3x4(Vec3 p) const {
    Vec4 r = *this * Vec4{p.x, p.y, p.z, 1};
    return {r.x, r.y, r.z};
}

Vec3 Mat4::multiplyVector(Vec3 v) const {
    // w = 0 cancels the translation column.
    Vec4 r = *this * Vec4{v.x, v.y, v.z, 0};
    return {r.x, r.y, r.z};
}

Mat4 Mat4::transposed() const {
    Mat4 r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            r.at(i, j) = at(j, i);
        }
    }
    return r;
}

namespace {
// The cofactor expansion of a 4x4 matrix, by 2x2 sub-determinants of the
// upper and lower row pairs.
struct Minors {
    // s comes from rows 0 and 1, c from rows 2 and 3. Indices 0 to 5 stand for the column pairs
    // 01, 02, 03, 12, 13 and 23 in both.
    float s[6];
    float c[6];
    explicit Minors(const Mat4& a) {
        s[0] = a.at(0, 0) * a.at(1, 1) - a.at(1, 0) * a.at(0, 1);
        s[1] = a.at(0, 0) * a.at(1, 2) - a.at(1, 0) * a.at(0, 2);
        s[2] = a.at(0, 0) * a.at(1, 3) - a.at(1, 0) * a.at(0, 3);
        s[3] = a.at(0, 1) * a.at(1, 2) - a.at(1, 1) * a.at(0, 2);
        s[4] = a.at(0, 1) * a.at(1, 3) - a.at(1, 1) * a.at(0, 3);
        s[5] = a.at(0, 2) * a.at(1, 3) - a.at(1, 2) * a.at(0, 3);
        c[5] = a.at(2, 2) * a.at(3, 3) - a.at(3, 2) * a.at(2, 3);
        c[4] = a.at(2, 1) * a.at(3, 3) - a.at(3, 1) * a.at(2, 3);
        c[3] = a.at(2, 1) * a.at(3, 2) - a.at(3, 1) * a.at(2, 2);
        c[2] = a.at(2, 0) * a.at(3, 3) - a.at(3, 0) * a.at(2, 3);
        c[1] = a.at(2, 0) * a.at(3, 2) - a.at(3, 0) * a.at(2, 2);
        c[0] = a.at(2, 0) * a.at(3, 1) - a.at(3, 0) * a.at(2, 1);
    }
    float determinant() const {
        // Each s meets the c of the two columns it leaves out, so the indices add up to 5. For a
        // diagonal of 2, 3, 4, 1 only s[0] * c[5] = 6 * 4 = 24 remains.
        return s[0] * c[5] - s[1] * c[4] + s[2] * c[3] + s[3] * c[2] - s[4] * c[1] + s[5] * c[0];
    }
};
} // namespace

float Mat4::determinant() const {
    return Minors(*this).determinant();
}

Mat4 Mat4::inverse() const {
    Minors k(*this);
    float det = k.determinant();
    Mat4 r;
    // A uniform scale of 1e-8 has determinant 1e-24 and is still inverted; 1e-11 gives 1e-33 and
    // returns zeros.
    if (std::fabs(det) < 1e-30f) {
        return r;
    }
    const float* s = k.s;
    const float* c = k.c;
    float inv = 1.0f / det;
    const Mat4& a = *this;
    // Transposed cofactors over the determinant. For scale(2, 4, 5), c[5] is 5 and det is 40, so
    // this element is 4 * 5 / 40 = 0.5.
    r.at(0, 0) = (a.at(1, 1) * c[5] - a.at(1, 2) * c[4] + a.at(1, 3) * c[3]) * inv;
    r.at(0, 1) = (-a.at(0, 1) * c[5] + a.at(0, 2) * c[4] - a.at(0, 3) * c[3]) * inv;
    r.at(0, 2) = (a.at(3, 1) * s[5] - a.at(3, 2) * s[4] + a.at(3, 3) * s[3]) * inv;
    r.at(0, 3) = (-a.at(2, 1) * s[5] + a.at(2, 2) * s[4] - a.at(2, 3) * s[3]) * inv;
    r.at(1, 0) = (-a.at(1, 0) * c[5] + a.at(1, 2) * c[2] - a.at(1, 3) * c[1]) * inv;
    r.at(1, 1) = (a.at(0, 0) * c[5] - a.at(0, 2) * c[2] + a.at(0, 3) * c[1]) * inv;
    r.at(1, 2) = (-a.at(3, 0) * s[5] + a.at(3, 2) * s[2] - a.at(3, 3) * s[1]) * inv;
    r.at(1, 3) = (a.at(2, 0) * s[5] - a.at(2, 2) * s[2] + a.at(2, 3) * s[1]) * inv;
    r.at(2, 0) = (a.at(1, 0) * c[4] - a.at(1, 1) * c[2] + a.at(1, 3) * c[0]) * inv;
    r.at(2, 1) = (-a.at(0, 0) * c[4] + a.at(0, 1) * c[2] - a.at(0, 3) * c[0]) * inv;
    r.at(2, 2) = (a.at(3, 0) * s[4] - a.at(3, 1) * s[2] + a.at(3, 3) * s[0]) * inv;
    r.at(2, 3) = (-a.at(2, 0) * s[4] + a.at(2, 1) * s[2] - a.at(2, 3) * s[0]) * inv;
    r.at(3, 0) = (-a.at(1, 0) * c[3] + a.at(1, 1) * c[1] - a.at(1, 2) * c[0]) * inv;
    r.at(3, 1) = (a.at(0, 0) * c[3] - a.at(0, 1) * c[1] + a.at(0, 2) * c[0]) * inv;
    r.at(3, 2) = (-a.at(3, 0) * s[3] + a.at(3, 1) * s[1] - a.at(3, 2) * s[0]) * inv;
    r.at(3, 3) = (a.at(2, 0) * s[3] - a.at(2, 1) * s[1] + a.at(2, 2) * s[0]) * inv;
    return r;
}

} // namespace eng
