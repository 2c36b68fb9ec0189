// The wheel models follow the running gear: they roll by the distance driven over
// their radius, the steered ones turn with the front wheels, and nothing moves while
// the clock is stopped.
#include "platform/vehicle/TruckWheels.h"

#include "VehicleTestSupport.h"
#include "engine/time/Time.h"

namespace {

using vehicletest::makeGround;
using vehicletest::makeTruck;

// Each test drives the truck through the shared player input, steps the engine, and compares the
// local rotations of one steered and one rolling wheel object with the speed and steer angle the
// controller reports. The wheel objects are bare children of the truck without colliders, so their
// pose shows only what the wheels component writes.
class TruckWheelsTest : public vehicletest::VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        makeGround(engine());
        truck = &makeTruck(engine(), {0, 0.3f, 0});
        controller = truck->getComponent<vehicle::TruckController>();
        front = &engine().createObject("WheelFront", truck);
        front->transform().setLocalPosition({1, 0.5f, 2.8f});
        back = &engine().createObject("WheelBack", truck);
        back->transform().setLocalPosition({1, 0.5f, -1.6f});
        wheels = &truck->addComponent<vehicle::TruckWheels>();
        wheels->truck = eng::Handle<vehicle::TruckController>(controller);
        wheels->steered = {eng::Handle<eng::GameObject>(front)};
        wheels->rolling = {eng::Handle<eng::GameObject>(back)};
        // 100 frames at 0.02 s let the truck drop from 0.3 m and settle on its springs before a
        // test takes its first reading.
        run(2);
    }
    vehicle::DriveInput& input() { return vehicle::playerInput()->state; }
    // Reads the steer from where the wheel's axle points. Rolling spins the wheel about that axle
    // and leaves it in place, so the roll does not disturb the result. Turned 30 degrees right,
    // the axle is (0.87, 0, -0.5) and atan2(0.5, 0.87) gives +30.
    static float steerOf(const eng::GameObject& wheel) {
        eng::Vec3 axle = wheel.transform().localRotation() * eng::Vec3::right();
        return std::atan2(-axle.z, axle.x) * eng::kRad2Deg;
    }

    eng::GameObject* truck = nullptr;
    vehicle::TruckController* controller = nullptr;
    eng::GameObject* front = nullptr;
    eng::GameObject* back = nullptr;
    vehicle::TruckWheels* wheels = nullptr;
};

TEST_F(TruckWheelsTest, WheelsRollForwardByTheDistanceDrivenOverTheirRadius) {
    input().throttle = 1;
    run(2);
    input().throttle = 0;
    eng::Quat before = back->transform().localRotation();
    // A short stretch: less than half a turn of the wheel.
    double driven = 0;
    for (int i = 0; i < 5; ++i) {
        engine().runFrame();
        driven += controller->speed() * eng::Time::deltaTime();
    }
    // Distance over the 0.5 m radius is the roll in radians: 0.5 m driven gives 1 rad, about 57
    // degrees. The upper bound below keeps it under the 180 degrees where atan2 would wrap.
    float expected = static_cast<float>(driven / 0.5 * eng::kRad2Deg);
    ASSERT_GT(expected, 20) << "the truck should be moving";
    ASSERT_LT(expected, 150);
    // The top of the wheel goes forward (+z) when the truck drives forward.
    eng::Quat turn = back->transform().localRotation() * before.inverse();
    eng::Vec3 top = turn * eng::Vec3::up();
    EXPECT_GT(top.z, 0);
    EXPECT_NEAR(std::atan2(top.z, top.y) * eng::kRad2Deg, expected, 0.5f);
    EXPECT_NEAR(std::fabs(top.x), 0, 1e-4) << "about the axle only";
    EXPECT_NEAR(steerOf(*back), 0, 1e-3) << "rear wheels do not steer";
}

TEST_F(TruckWheelsTest, SteeredWheelsTurnWithTheFrontWheelsAngleAndRearOnesDoNot) {
    input().steer = 1;
    run(1);
    float angle = controller->steerAngle();
    ASSERT_GT(angle, 5) << "steering right turns the front wheels";
    EXPECT_NEAR(steerOf(*front), angle, 0.2f);
    EXPECT_NEAR(steerOf(*back), 0, 1e-3);
    input().steer = -1;
    // Longer than the first run, because the steering has to cross from full right to the left.
    run(2);
    EXPECT_LT(controller->steerAngle(), -5);
    EXPECT_NEAR(steerOf(*front), controller->steerAngle(), 0.2f);
}

TEST_F(TruckWheelsTest, WheelsStandStillWhileTheClockIsStoppedOrWithoutATruck) {
    input().throttle = 1;
    run(1);
    eng::Time::setTimeScale(0);
    float held = wheels->rollAngle();
    run(0.5);
    EXPECT_FLOAT_EQ(wheels->rollAngle(), held);
    eng::Time::setTimeScale(1);
    run(0.2);
    EXPECT_NE(wheels->rollAngle(), held);

    wheels->truck = nullptr;
    // Read again, since the wheels have rolled on since the clock restarted.
    held = wheels->rollAngle();
    eng::Quat pose = back->transform().localRotation();
    run(0.2);
    EXPECT_FLOAT_EQ(wheels->rollAngle(), held);
    EXPECT_EQ(back->transform().localRotation(), pose);
}

TEST_F(TruckWheelsTest, WithoutAPictureTheWheelsKeepStillAndTheNextDrawnFrameTurnsThem) {
    input().throttle = 1;
    input().steer = 1;
    run(1);
    engine().setDrawsPictures(false);
    const eng::Quat frontPose = front->transform().localRotation();
    const eng::Quat backPose = back->transform().localRotation();
    const float rolled = wheels->rollAngle();
    run(0.3);
    EXPECT_EQ(front->transform().localRotation(), frontPose);
    EXPECT_EQ(back->transform().localRotation(), backPose);
    EXPECT_GT(std::fabs(wheels->rollAngle() - rolled), 5) << "the roll goes on counting";
    engine().setDrawsPictures(true);
    engine().runFrame();
    // Comparing where the wheel's top points, not the angles, makes whole turns drop out: 370 and
    // 10 degrees give the same top.
    const eng::Vec3 top = back->transform().localRotation() * eng::Vec3::up();
    const eng::Vec3 rolledTop = eng::Quat::euler(wheels->rollAngle(), 0, 0) * eng::Vec3::up();
    EXPECT_NEAR(top.y, rolledTop.y, 1e-4f);
    EXPECT_NEAR(top.z, rolledTop.z, 1e-4f);
    EXPECT_NEAR(steerOf(*front), controller->steerAngle(), 0.2f);
}

} // namespace
