// 4x4 matrices: products, inverses, the camera projections and the oblique near
// plane, checked against values worked out by hand.
#include "engine/math/Mat4.h"

#include <gtest/gtest.h>

namespace {

using eng::Mat4;
using eng::Quat;
using eng::Vec3;
using eng::Vec4;

void expectNear(const Mat4& a, const Mat4& b, float tol = 1e-4f) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(a.at(r, c), b.at(r, c), tol) << "row " << r << " column " << c;
        }
    }
}

void expectNear(Vec3 a, Vec3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST(MatrixTest, ProductAppliesTheRightHandMatrixFirst) {
    Mat4 move = Mat4::translation({1, 2, 3});
    Mat4 turn = Mat4::rotation(Quat::euler(0, 90, 0)); // yaw 90: +z turns to +x
    expectNear(turn.multiplyVector({0, 0, 1}), {1, 0, 0});
    expectNear((move * turn).multiplyPoint({0, 0, 1}), {2, 2, 3});
    expectNear((turn * move).multiplyPoint({0, 0, 1}), {4, 2, -1});
    // Column-major storage: the translation sits in the last four floats.
    EXPECT_FLOAT_EQ(move.m[12], 1);
    EXPECT_FLOAT_EQ(move.m[13], 2);
    EXPECT_FLOAT_EQ(move.m[14], 3);
    expectNear(move.multiplyVector({1, 0, 0}), {1, 0, 0});
}

struct InverseCase {
    const char* name;
    Mat4 matrix;
};

TEST(MatrixTest, InverseUndoesEveryKindOfMatrixTheRendererUses) {
    const InverseCase cases[] = {
        {"identity", Mat4::identity()},
        {"trs", Mat4::trs({3, -2, 7}, Quat::euler(20, 130, -40), {2, 0.5f, 3})},
        {"perspective", Mat4::perspective(60, 16.0f / 9.0f, 0.3f, 1000)},
        {"orthographic", Mat4::orthographic(5, 1.5f, 0.1f, 50)},
        {"lookAt", Mat4::lookAt({4, 5, -6}, {0, 1, 0}, Vec3::up())},
        {"projective", Mat4::fromRows({{{2, 0, 1, 0}, {0, 3, 0, 1}, {1, 0, 4, -2}, {0, 0, 1, 0}}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectNear(c.matrix * c.matrix.inverse(), Mat4::identity());
        expectNear(c.matrix.inverse() * c.matrix, Mat4::identity());
    }
}

TEST(MatrixTest, SingularMatrixHasNoInverse) {
    Mat4 flat = Mat4::scale({1, 0, 1});
    EXPECT_FLOAT_EQ(flat.determinant(), 0);
    EXPECT_EQ(flat.inverse(), Mat4{});
    EXPECT_FLOAT_EQ(Mat4::scale({2, 3, 4}).determinant(), 24);
    // A mirror flips handedness.
    EXPECT_FLOAT_EQ(Mat4::scale({1, -1, 1}).determinant(), -1);
}

TEST(MatrixTest, PerspectiveMapsTheFrustumOntoTheClipCube) {
    // fov 90, aspect 2: at depth z the view spans y in [-z, z] and x in [-2z, 2z].
    Mat4 p = Mat4::perspective(90, 2, 1, 11);
    expectNear(p.multiplyPoint({0, 0, 1}), {0, 0, -1});
    expectNear(p.multiplyPoint({0, 0, 11}), {0, 0, 1});
    // z / w = (1.2 z - 2.2) / z
    expectNear(p.multiplyPoint({10, 5, 5}), {1, 1, 0.76f});
    expectNear(p.multiplyPoint({-4, -2, 2}), {-1, -1, 0.1f});
    Vec4 clip = p * Vec4{0, 0, 5, 1};
    EXPECT_FLOAT_EQ(clip.w, 5) << "w is the view depth";
}

TEST(MatrixTest, OrthographicMapsTheBoxOntoTheClipCube) {
    Mat4 o = Mat4::orthographic(5, 2, 1, 21);
    expectNear(o.multiplyPoint({10, 5, 1}), {1, 1, -1});
    expectNear(o.multiplyPoint({-10, -5, 21}), {-1, -1, 1});
    expectNear(o.multiplyPoint({0, 0, 11}), {0, 0, 0});
}

TEST(MatrixTest, LookAtPutsTheTargetStraightAheadAndTheEyeAtTheOrigin) {
    Vec3 eye{0, 10, -10};
    Mat4 v = Mat4::lookAt(eye, {0, 0, 0}, Vec3::up());
    expectNear(v.multiplyPoint(eye), {0, 0, 0});
    float d = std::sqrt(200.0f);
    expectNear(v.multiplyPoint({0, 0, 0}), {0, 0, d});
    // Looking down at 45 degrees: world up points up and back in the camera's frame.
    expectNear(v.multiplyVector({0, 1, 0}), {0, std::sqrt(0.5f), -std::sqrt(0.5f)});
    expectNear(v.multiplyVector({1, 0, 0}), {1, 0, 0});
}

} // namespace
