// The player's merged controls reach the truck through PlayerDrive: held keys
// drive it; an autopilot that takes over wins and gives the truck back to the
// keys when switched off; a controller that already has a source keeps it.
#include "platform/vehicle/PlayerDrive.h"

#include "VehicleTestSupport.h"
#include "platform/vehicle/Autopilot.h"

namespace {

using vehicletest::makeGround;
using vehicletest::makeTruck;

class PlayerDriveTest : public vehicletest::VehicleTest {
protected:
    // The state lasts over frames until it is set again, so each key held must also be let go
    // here.
    void hold(const std::string& key, bool down) { engine().input().setKeyState(key, down); }
};

TEST_F(PlayerDriveTest, HeldKeysDriveTheTruckAndSpaceHoldsIt) {
    makeGround(engine());
    eng::GameObject& truck = makeTruck(engine(), {0, 0.3f, 0});
    auto& player = truck.addComponent<vehicle::PlayerDrive>();
    auto* controller = truck.getComponent<vehicle::TruckController>();
    // Adding the component is enough to connect it; no frame has run yet.
    EXPECT_EQ(controller->inputSource(), player.source());
    run(1);
    EXPECT_NEAR(controller->speed(), 0, 0.1f) << "nothing held";
    hold("W", true);
    hold("D", true);
    run(3);
    EXPECT_GT(controller->speed(), 4);
    EXPECT_GT(controller->steering(), 0.9f) << "D steers right";
    EXPECT_GT(truck.transform().position().x, 0.5f);
    // The driving keys are let go first, so that Space alone decides whether the truck stops.
    hold("W", false);
    hold("D", false);
    hold("Space", true);
    run(3);
    EXPECT_NEAR(controller->speed(), 0, 0.1f);
    hold("Space", false);
    // Starts from a standstill, where the brake key turns into reverse, hence a negative speed.
    hold("Down", true);
    run(2);
    EXPECT_LT(controller->speed(), -1) << "Down reverses once stopped";
    EXPECT_EQ(vehicle::playerInput()->state.throttle, 0) << "the shared controls are untouched";
}

TEST_F(PlayerDriveTest, AGamepadsTriggerAndStickDriveAndSteer) {
    makeGround(engine());
    eng::GameObject& truck = makeTruck(engine(), {0, 0.3f, 0});
    truck.addComponent<vehicle::PlayerDrive>();
    auto* controller = truck.getComponent<vehicle::TruckController>();
    controller->useSteeringWheel = true; // the stick works the on-screen wheel's channel too
    eng::GamepadState pad;
    pad.connected = true;
    pad.rightTrigger = 1;
    // Left is negative: the steering should settle near -0.8 and the truck drift towards negative
    // x.
    pad.leftX = -0.8f;
    engine().input().setGamepad(pad);
    run(3);
    EXPECT_GT(controller->speed(), 4);
    EXPECT_NEAR(controller->steering(), -0.8f, 0.05f);
    EXPECT_LT(truck.transform().position().x, -0.5f);
}

TEST_F(PlayerDriveTest, AnAutopilotWinsWhileItDrivesAndHandsTheTruckBackToTheKeys) {
    makeGround(engine());
    eng::GameObject& truck = makeTruck(engine(), {0, 0.3f, 0});
    auto& player = truck.addComponent<vehicle::PlayerDrive>();
    auto* controller = truck.getComponent<vehicle::TruckController>();
    // Added after PlayerDrive has already taken the controller, so the autopilot has to replace a
    // source that is in use.
    auto& pilot = truck.addComponent<vehicle::Autopilot>();
    eng::GameObject& goal = engine().createObject("Goal");
    goal.transform().setPosition({0, 0, 100});
    pilot.waypoints.emplace_back(goal);
    hold("S", true); // the player pulls back; the autopilot drives on
    run(3);
    EXPECT_GT(controller->speed(), 3);
    EXPECT_NE(controller->inputSource(), player.source());
    pilot.setEnabled(false);
    // Checked before another frame runs: switching the autopilot off hands the truck back at once.
    EXPECT_EQ(controller->inputSource(), player.source());
    // S has been down all along. It first brakes the forward speed away and then backs up, so the
    // speed ends below zero.
    run(3);
    EXPECT_LT(controller->speed(), -0.5f) << "the held brake stopped it and reverses";
    // Switched off, the player's component gives the truck back to the shared controls.
    player.setEnabled(false);
    EXPECT_FALSE(controller->inputSource());
}

TEST_F(PlayerDriveTest, AControllerWithASourceOfItsOwnKeepsIt) {
    makeGround(engine());
    eng::GameObject& truck = makeTruck(engine(), {0, 0.3f, 0});
    auto* controller = truck.getComponent<vehicle::TruckController>();
    auto scripted = std::make_shared<vehicle::ScriptedDriveInput>();
    // Set before PlayerDrive is added, because the rule is that a source already in place is kept.
    controller->setInputSource(scripted);
    auto& player = truck.addComponent<vehicle::PlayerDrive>();
    // Up would move the truck if the player's keys got through; the scripted source is given no
    // commands, so the speed must stay near 0.
    hold("Up", true);
    run(2);
    EXPECT_EQ(controller->inputSource(), scripted);
    EXPECT_NEAR(controller->speed(), 0, 0.1f);
    // Disabling may remove only the component's own source. Clearing whatever is set would cut off
    // the scripted one.
    player.setEnabled(false);
    EXPECT_EQ(controller->inputSource(), scripted);
}

TEST_F(PlayerDriveTest, EachSteeringChannelTakesTheMergedSteering) {
    eng::GameObject& truck = makeTruck(engine(), {0, 0.3f, 0});
    const auto& controller = *truck.getComponent<vehicle::TruckController>();
    struct Case {
        eng::DriveAxes axes;
        float tilt; // expected tilt channel
    };
    // The third number is the steering and the fourth the lean. With steering -1 and no lean, the
    // tilt channel gets tiltFor(-1); with 0.5 and a lean of 0.2 it gets 0.2 as it is; with both 0
    // it stays 0.
    const Case cases[] = {
        {{1, 0, -1, 0, false}, controller.tiltFor(-1)}, // keys: the lean that steers as far
        {{0, 0, 0.5f, 0.2f, false}, 0.2f},              // a real lean wins
        {{0, 1, 0, 0, true}, 0},
    };
    for (const Case& c : cases) {
        vehicle::DriveInput in = vehicle::driveInputFrom(c.axes, controller);
        EXPECT_EQ(in.throttle, c.axes.throttle);
        EXPECT_EQ(in.brake, c.axes.brake);
        EXPECT_EQ(in.steer, c.axes.steer);
        // The wheel channel gets the same value as the plain one, so the truck steers alike
        // whichever of them it is set to read.
        EXPECT_EQ(in.steeringWheel, c.axes.steer);
        EXPECT_FLOAT_EQ(in.tilt, c.tilt);
        EXPECT_EQ(in.handbrake, c.axes.handbrake);
    }
}

// The first engine must be gone before the second is made, which the inner block sees to. The
// controls are fetched anew each time: within a run both calls reach the same state, and in the
// next run the throttle of 1 has gone back to 0.
TEST(PlayerControls, EveryRunStartsWithTheControlsLetGo) {
    eng::EngineConfig config;
    {
        eng::Engine first(config);
        vehicle::playerInput()->state.throttle = 1;
        EXPECT_EQ(vehicle::playerInput()->state.throttle, 1) << "one set of controls per run";
    }
    eng::Engine second(config);
    EXPECT_EQ(vehicle::playerInput()->state.throttle, 0);
}

} // namespace
