// The truck controller: it rests without jitter, drives, brakes and reverses,
// steers from the source of its input mode, stops driving while disabled, and
// stays on its wheels in curves.
#include "VehicleTestSupport.h"
#include "engine/reflect/Reflect.h"

namespace {

using vehicletest::makeGround;
using vehicletest::makeTruck;

class TruckControllerTest : public vehicletest::VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        makeGround(engine());
        truck = &makeTruck(engine(), {0, 0.3f, 0});
        controller = truck->getComponent<vehicle::TruckController>();
        body = truck->getComponent<eng::PhysicsBody>();
        run(3); // settle on the springs
    }
    vehicle::DriveInput& input() { return vehicle::playerInput()->state; }
    // Back at the origin, facing +z, at rest with no input: the start of each case.
    void restAtOrigin() {
        truck->transform().setPositionAndRotation({0, 0.2f, 0}, eng::Quat::identity());
        body->setVelocity({});
        body->setAngularVelocity({});
        input() = {};
        run(2);
    }
    float yaw() const { return truck->transform().eulerAngles().y; }

    eng::GameObject* truck = nullptr;
    vehicle::TruckController* controller = nullptr;
    eng::PhysicsBody* body = nullptr;
};

TEST_F(TruckControllerTest, RestsOnItsWheelsWithoutJitter) {
    ASSERT_EQ(controller->wheelCount(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(controller->wheelOnGround(i)) << "wheel " << i;
    }
    eng::Vec3 before = truck->transform().position();
    eng::Quat turn = truck->transform().rotation();
    // Springs carry the chassis: its underside (0.9 m up) stays clear of the ground.
    EXPECT_GT(before.y, -0.2f);
    EXPECT_LT(before.y, 0.3f);
    run(5);
    EXPECT_LT(eng::Vec3::distance(truck->transform().position(), before), 1e-3f);
    EXPECT_LT(eng::Quat::angle(truck->transform().rotation(), turn), 0.05f);
    EXPECT_LT(tilt(*truck), 0.5f);
    EXPECT_NEAR(controller->speed(), 0, 0.01f);
}

TEST_F(TruckControllerTest, ThrottleDrivesForwardBrakeStopsAndThenReverses) {
    input().throttle = 1;
    run(4);
    float v = controller->speed();
    EXPECT_GT(v, 7);                                // about 2.5 m/s^2
    EXPECT_GT(truck->transform().position().z, 15); // forward is +z
    EXPECT_NEAR(truck->transform().position().x, 0, 0.2f);

    input().throttle = 0;
    input().brake = 1;
    run(0.5);
    EXPECT_LT(controller->speed(), v - 2);
    run(3);
    // Stopped, then backing up with the brake pedal held.
    EXPECT_LT(controller->speed(), -0.5f);
    EXPECT_GE(controller->speed(), -5.1f);

    // Backing up, the gas pedal brakes first, then drives forward again.
    input().brake = 0;
    input().throttle = 1;
    run(1);
    EXPECT_GT(controller->speed(), -2);
    run(3);
    EXPECT_GT(controller->speed(), 2);

    // Both pedals released at low speed: held by the brakes.
    input().throttle = 0;
    input().brake = 1;
    while (controller->speed() > 0.3f) {
        engine().runFrame();
    }
    input().brake = 0;
    run(3);
    EXPECT_NEAR(controller->speed(), 0, 0.05f);
}

// Letting go of every pedal: going forward the truck coasts on; backing up, the reverse gear
// holds it back, so it comes to a stop in a few metres and never picks up speed backwards.
TEST_F(TruckControllerTest, ReleasedPedalsCoastForwardAndStopTheTruckBackingUp) {
    input().throttle = 1;
    run(2);
    input().throttle = 0;
    const float forward = controller->speed();
    run(1);
    EXPECT_GT(controller->speed(), forward - 1) << "coasting forward slows it gently";
    EXPECT_GT(controller->speed(), 2);

    restAtOrigin();
    input().brake = 1;
    run(3);
    ASSERT_LT(controller->speed(), -4);
    input().brake = 0;
    float nearest = controller->speed(); // the speed nearest to a stop so far
    const float from = truck->transform().position().z;
    for (int i = 0; i < 150; ++i) {
        engine().runFrame();
        EXPECT_GE(controller->speed(), nearest - 0.01f) << "rolls back faster, frame " << i;
        nearest = std::min(0.0f, std::max(nearest, controller->speed()));
    }
    EXPECT_NEAR(controller->speed(), 0, 0.05f);
    EXPECT_GT(truck->transform().position().z, from - 6) << "rolled on too far backwards";
}

TEST_F(TruckControllerTest, TopSpeedIsHeld) {
    input().throttle = 1;
    run(12); // 20 m/s after 8 s; the ground ends at 200 m
    EXPECT_NEAR(controller->speed(), controller->maxSpeed, 0.5f);
}

// Full lock standing still, much less at top speed: a truck that kept its full lock at speed
// would roll over in the first sharp bend.
TEST_F(TruckControllerTest, SteeringLockShrinksWithSpeed) {
    const float full = controller->maxSteerAngle;
    const float fast = controller->highSpeedSteerAngle;
    ASSERT_GT(full, fast + 10) << "the tuning must leave a difference to see";

    restAtOrigin();
    input().steer = 1;
    run(1);
    EXPECT_NEAR(controller->speed(), 0, 0.05f);
    EXPECT_EQ(controller->steering(), 1);
    EXPECT_NEAR(controller->steerAngle(), full, 0.1f) << "at rest";

    restAtOrigin();
    input().throttle = 1;
    run(12);
    ASSERT_NEAR(controller->speed(), controller->maxSpeed, 0.5f);
    input().steer = 1;
    run(0.6);
    EXPECT_EQ(controller->steering(), 1);
    EXPECT_GT(controller->speed(), controller->maxSpeed - 1);
    EXPECT_NEAR(controller->steerAngle(), fast, 1.5f) << "at top speed";

    // The lock depends on how fast, not which way, and stays at its least beyond top speed.
    const float top = controller->maxSpeed;
    struct Case {
        float speed;
        float lock;
    };
    for (Case c : {Case{0, full}, Case{top / 2, (full + fast) / 2}, Case{top, fast},
                   Case{-top / 2, (full + fast) / 2}, Case{2 * top, fast}}) {
        SCOPED_TRACE(c.speed);
        EXPECT_NEAR(controller->steerLockAt(c.speed), c.lock, 1e-4f);
    }
}

// With a sideways limit the lock at speed is also held to the turn that pulls that much:
// radius wheelbase / tan(lock), v^2 / radius = the limit. Slow, the plain lock is smaller and
// stands; at rest nothing limits it.
TEST_F(TruckControllerTest, SidewaysLimitHoldsTheLockAtSpeed) {
    controller->maxLateralAcceleration = 6;
    const float wheelbase = controller->wheelbase();
    const float full = controller->maxSteerAngle;
    auto plain = [&](float v) {
        return eng::lerp(full, controller->highSpeedSteerAngle,
                         std::fabs(v) / controller->maxSpeed);
    };
    auto pulls = [&](float v, float lock) {
        return v * v * std::tan(lock * eng::kDeg2Rad) / wheelbase;
    };
    for (float v : {0.0f, 2.0f, 8.0f}) {
        SCOPED_TRACE(v);
        EXPECT_NEAR(controller->steerLockAt(v), plain(v), 1e-4f) << "slow: the plain lock";
    }
    for (float v : {12.0f, -12.0f, 20.0f}) {
        SCOPED_TRACE(v);
        float lock = controller->steerLockAt(v);
        EXPECT_LT(lock, plain(v) - 1);
        EXPECT_NEAR(pulls(v, lock), 6, 1e-3f);
    }

    // Driven at full lock at about 12 m/s, the truck turns at about that much sideways
    // (speed times its rate of turn), not the 10 m/s^2 the plain lock would pull.
    restAtOrigin();
    input().throttle = 1;
    run(5);
    input().throttle = 0.25f;
    input().steer = 1;
    run(1.5f);
    float before = yaw();
    run(0.5f);
    float turned = std::fmod(yaw() - before + 360.0f, 360.0f) * eng::kDeg2Rad / 0.5f;
    float v = controller->speed();
    ASSERT_GT(v, 10);
    EXPECT_GT(pulls(v, plain(v)), 9) << "the case must tell the two apart";
    EXPECT_NEAR(v * turned, 6, 1);
}

TEST_F(TruckControllerTest, TheThreeInputModesSteerFromTheirOwnSources) {
    struct Case {
        const char* what;
        bool wheel, tiltMode;
        vehicle::DriveInput in;
    };
    // In each case only the channel of the mode says "right"; the others say "left".
    std::vector<Case> cases = {
        {"buttons", false, false, {0.6f, 0, 1, -1, -0.5f, false}},
        {"steering wheel", true, false, {0.6f, 0, -1, 1, -0.5f, false}},
        {"tilt", false, true, {0.6f, 0, -1, -1, 0.5f, false}},
        {"wheel wins over tilt", true, true, {0.6f, 0, -1, 1, -0.5f, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restAtOrigin();
        controller->useSteeringWheel = c.wheel;
        controller->useTiltSteering = c.tiltMode;
        input() = c.in;
        run(4);
        EXPECT_GT(controller->steering(), 0.9f);
        EXPECT_GT(controller->steerAngle(), 5);
        float turned = yaw();
        EXPECT_GT(turned, 20);
        EXPECT_LT(turned, 180);
        EXPECT_GT(truck->transform().position().x, 1); // went right
    }
}

TEST_F(TruckControllerTest, TiltSteeringHasADeadZoneAndFullLock) {
    controller->useTiltSteering = true;
    struct Case {
        float g;
        float steer;
    };
    for (Case c : {Case{0.03f, 0}, Case{-0.03f, 0}, Case{0.2f, 0.5f}, Case{-0.2f, -0.5f},
                   Case{0.35f, 1}, Case{0.9f, 1}, Case{-0.9f, -1}}) {
        SCOPED_TRACE(c.g);
        input().tilt = c.g;
        run(1);
        EXPECT_NEAR(controller->steering(), c.steer, 1e-3f);
        EXPECT_NEAR(controller->tiltFor(c.steer),
                    c.steer == 0 ? 0 : (std::fabs(c.g) > 0.35f ? (c.g < 0 ? -0.35f : 0.35f) : c.g),
                    1e-4f);
    }
}

TEST_F(TruckControllerTest, ADisabledControllerStopsDrivingAndDrivesAgainWhenEnabled) {
    input().throttle = 1;
    input().steer = 1;
    run(3);
    float v = controller->speed();
    ASSERT_GT(v, 5);

    controller->setEnabled(false);
    EXPECT_EQ(controller->steering(), 0);
    run(3);
    // Rolling on its wheels, slower, no steering: the throttle held does nothing.
    EXPECT_LT(controller->speed(), v);
    EXPECT_GT(controller->speed(), 1);
    EXPECT_EQ(controller->steerAngle(), 0);
    EXPECT_TRUE(controller->wheelOnGround(0));
    EXPECT_LT(tilt(*truck), 3);

    controller->setEnabled(true);
    float slow = controller->speed();
    run(2);
    EXPECT_GT(controller->speed(), slow + 2);
    EXPECT_GT(controller->steering(), 0.9f);
}

TEST_F(TruckControllerTest, HeldKinematicAndDisabledItStaysPutThenDrivesOn) {
    // The loading zone's hold: kinematic body, controller off, then both back.
    input().throttle = 1;
    run(2);
    body->setKinematic(true);
    controller->setEnabled(false);
    eng::Vec3 held = truck->transform().position();
    run(3);
    EXPECT_LT(eng::Vec3::distance(truck->transform().position(), held), 1e-4f);
    controller->setEnabled(true);
    body->setKinematic(false);
    run(2);
    EXPECT_GT(truck->transform().position().z, held.z + 3);
    EXPECT_LT(tilt(*truck), 3);
}

TEST_F(TruckControllerTest, StaysOnItsWheelsInCurves) {
    struct Case {
        const char* what;
        float throttle, steer;
        double seconds;
    };
    for (Case c : {Case{"gentle curve", 0.5f, 0.4f, 12}, Case{"full lock", 0.8f, 1, 12},
                   Case{"full lock at top speed", 1, 1, 20}}) {
        SCOPED_TRACE(c.what);
        restAtOrigin();
        input().throttle = c.throttle;
        input().steer = c.steer;
        float worst = 0;
        int frames = static_cast<int>(c.seconds / 0.02);
        for (int i = 0; i < frames; ++i) {
            engine().runFrame();
            worst = std::max(worst, tilt(*truck));
        }
        EXPECT_LT(worst, 10) << "rolled " << worst << " degrees";
        EXPECT_GT(std::fabs(controller->speed()), 2);
    }
}

TEST_F(TruckControllerTest, AnInputSourceOfItsOwnReplacesThePlayersControls) {
    auto own = std::make_shared<vehicle::ScriptedDriveInput>();
    controller->setInputSource(own);
    input().throttle = 1; // the player's controls: ignored now
    run(2);
    EXPECT_NEAR(controller->speed(), 0, 0.05f);
    own->state.throttle = 1;
    run(2);
    EXPECT_GT(controller->speed(), 3);
    controller->setInputSource(nullptr);
    own->state = {};
    run(1);
    EXPECT_GT(controller->speed(), 5);
}

TEST_F(TruckControllerTest, SceneFilesSetItsInputSwitchesAndTuning) {
    const eng::TypeInfo* info = eng::TypeRegistry::global().find("TruckController");
    ASSERT_NE(info, nullptr);
    for (const char* field :
         {"useSteeringWheel", "useTiltSteering", "maxSpeed", "axles", "suspensionStiffness"}) {
        EXPECT_NE(info->field(field), nullptr) << field;
    }
    eng::LoadContext ctx;
    info->field("useSteeringWheel")->read(controller, eng::jsonDocument(true).root(), ctx);
    info->field("maxSpeed")->read(controller, eng::jsonDocument(12.5).root(), ctx);
    EXPECT_TRUE(controller->useSteeringWheel);
    EXPECT_EQ(controller->maxSpeed, 12.5f);
    EXPECT_EQ(info->field("useTiltSteering")->write(controller), false);
}

} // namespace
