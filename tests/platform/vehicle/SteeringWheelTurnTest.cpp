// The on-screen wheel turns as a hand drags it round: only the pointer's change of angle
// about the centre counts, the stops hold, the hub is ignored, and let go it eases back.
// Screen pixels, y down; the wheel sits at (200, 200) with a radius of 100.
#include "platform/vehicle/SteeringWheelTurn.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

const eng::Vec2 kCentre{200, 200};
constexpr float kRadius = 100;

// A point on the circle of radius 80 at an angle (degrees clockwise from straight up).
eng::Vec2 around(float degrees) {
    const float r = degrees * eng::kDeg2Rad;
    return {kCentre.x + 80 * std::sin(r), kCentre.y - 80 * std::cos(r)};
}

TEST(SteeringWheelTurnTest, TheWheelFollowsTheAngleThePointerIsDraggedThrough) {
    struct Case {
        const char* why;
        std::vector<eng::Vec2> drag; // held at each point, one frame each
        float angle;                 // degrees after the drag
        float maxAngle = vehicle::SteeringWheelTurn::kDefaultMaxAngle;
    };
    const Case cases[] = {
        {"taken at the top, dragged to the right: a quarter turn right",
         {around(0), around(45), around(90)},
         90},
        {"taken at the left, dragged over the top to the right: half a turn right",
         {around(-90), around(-45), around(0), around(45), around(90)},
         180},
        {"dragged the other way: left is negative", {around(0), around(-60)}, -60},
        {"taken anywhere: the grab itself does not turn it", {around(135)}, 0},
        {"a step across the bottom goes the short way, not round", {around(170), around(190)}, 20},
        {"only the angle counts, not how far out the pointer is",
         {around(0), {kCentre.x + 30, kCentre.y}, {kCentre.x + 300, kCentre.y}},
         90},
        {"past the stop it stays at the stop ...",
         {around(0), around(90), around(180), around(270)},
         180},
        {"... and turning back moves it at once",
         {around(0), around(90), around(180), around(270), around(180)},
         90},
        {"round the hub the pointer is not followed: passing through the centre is no turn",
         {around(0), {kCentre.x + 5, kCentre.y + 5}, around(180)},
         0},
        {"out of the hub it is taken up again where it comes out",
         {around(0), {kCentre.x, kCentre.y + 4}, around(180), around(270)},
         90},
        {"a stop of 90 degrees is full lock at a quarter turn",
         {around(0), around(90), around(135)},
         90,
         90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        vehicle::SteeringWheelTurn wheel;
        wheel.setMaxAngle(c.maxAngle);
        for (eng::Vec2 p : c.drag) {
            wheel.hold(kCentre, kRadius, p);
        }
        EXPECT_TRUE(wheel.held());
        EXPECT_NEAR(wheel.angle(), c.angle, 1e-3f);
        EXPECT_NEAR(wheel.steer(), c.angle / c.maxAngle, 1e-5f);
    }
}

TEST(SteeringWheelTurnTest, LetGoItReturnsToTheCentreSmoothlyAndStaysThere) {
    vehicle::SteeringWheelTurn wheel;
    wheel.hold(kCentre, kRadius, around(-90));
    for (float a = -60; a <= 90; a += 30) {
        wheel.hold(kCentre, kRadius, around(a));
    }
    ASSERT_NEAR(wheel.angle(), 180, 1e-3f);
    ASSERT_FLOAT_EQ(wheel.steer(), 1);

    std::vector<float> angles;
    for (int frame = 0; frame < 60 && wheel.angle() != 0; ++frame) {
        wheel.release(1.0f / 60);
        angles.push_back(wheel.angle());
    }
    EXPECT_FALSE(wheel.held());
    EXPECT_EQ(wheel.angle(), 0) << "back at the centre within a second";
    EXPECT_GT(angles.size(), 10u) << "not in one jump";
    for (std::size_t i = 1; i < angles.size(); ++i) {
        EXPECT_LT(angles[i], angles[i - 1]) << "frame " << i;
        EXPECT_GE(angles[i], 0) << "it does not swing past the centre";
        if (i >= 2 && angles[i] > 20) {
            EXPECT_LT(angles[i - 1] - angles[i], angles[i - 2] - angles[i - 1])
                << "it slows down as it nears the centre (frame " << i << ")";
        }
    }
    wheel.release(1.0f / 60);
    EXPECT_EQ(wheel.angle(), 0);

    // Taken again while it is on its way back: it goes on from where it is.
    wheel.hold(kCentre, kRadius, around(0));
    wheel.hold(kCentre, kRadius, around(-90));
    wheel.release(0.05f);
    const float returning = wheel.angle();
    ASSERT_GT(returning, -90);
    ASSERT_LT(returning, 0);
    wheel.hold(kCentre, kRadius, around(90));
    wheel.hold(kCentre, kRadius, around(120));
    EXPECT_NEAR(wheel.angle(), returning + 30, 1e-3f);

    wheel.reset();
    EXPECT_EQ(wheel.angle(), 0);
    EXPECT_FALSE(wheel.held());
}

} // namespace
