// The autopilot: a truck with three loose boxes on its bed around a closed
// course of about 200 m with two bends and a ramp, through the controller's
// own inputs; no box falls off.
#include "platform/vehicle/Autopilot.h"

#include "VehicleTestSupport.h"

#include <fstream>

namespace {

using eng::Vec3;
using vehicletest::makeGround;
using vehicletest::makeTruck;

// Records contacts with the ground.
class GroundWatch : public eng::Component {
public:
    int groundTouches = 0;
    void onCollisionEnter(const eng::Collision& c) override {
        // Matches by object name, so the ground must be created as Terrain, as courseGround does;
        // under another name the count would stay 0 and prove nothing.
        if (c.otherName == "Terrain") {
            ++groundTouches;
        }
    }
};

// A ramp on the first straight (x < 8): up 1.5 m over z 10..25, flat to 35,
// down to 50, with smooth ends.
float courseHeight(float x, float z) {
    // Keeps the way back at x = 30 flat, although it passes the same z values as the ramp.
    if (x > 8) {
        return 0;
    }
    // Eases from 0 to 1 with no slope at either end; the clamp holds it at 0 before and at 1
    // after.
    auto smooth = [](float t) {
        t = eng::clamp01(t);
        return t * t * (3 - 2 * t);
    };
    // The first term raises the ramp and the second takes it away. At z = 17.5 it is 1.5 x (0.5 -
    // 0) = 0.75, at z = 30 it is 1.5 x (1 - 0) = 1.5, and from z = 50 on 1.5 x (1 - 1) = 0.
    return 1.5f * (smooth((z - 10) / 15) - smooth((z - 35) / 15));
}

// The centre line: up the straight x = 0 to z = 50, a right half-circle of
// 15 m to x = 30, back down to z = 0, another half-circle to the start.
std::vector<Vec3> courseLine() {
    std::vector<Vec3> line;
    for (float z = 5; z <= 50; z += 5) {
        line.push_back({0, 0, z});
    }
    // Starts at 1 because the straight already ended on (0, 0, 50). Step 6 gives (15, 0, 65) and
    // step 12 gives (30, 0, 50), about 3.9 m between points.
    for (int i = 1; i <= 12; ++i) {
        float a = eng::kPi * static_cast<float>(i) / 12;
        line.push_back({15 - 15 * std::cos(a), 0, 50 + 15 * std::sin(a)});
    }
    for (float z = 45; z >= 0; z -= 5) {
        line.push_back({30, 0, z});
    }
    // Bends the other way, through (15, 0, -15) at step 6, and ends on the origin where the truck
    // starts, which closes the course.
    for (int i = 1; i <= 12; ++i) {
        float a = eng::kPi * static_cast<float>(i) / 12;
        line.push_back({15 + 15 * std::cos(a), 0, -15 * std::sin(a)});
    }
    return line;
}

class AutopilotTest : public vehicletest::VehicleTest {
protected:
    // The ground as a triangle mesh (OBJ) with the ramp in it.
    void courseGround() {
        std::ofstream obj(dir() / "course.obj");
        const int nx = 29, nz = 53; // 2.5 m grid from (-20, -40) to (50, 90)
        for (int j = 0; j < nz; ++j) {
            for (int i = 0; i < nx; ++i) {
                float x = -20 + 2.5f * static_cast<float>(i);
                float z = -40 + 2.5f * static_cast<float>(j);
                // The height is sampled at grid points, so the ramp's side falls from full height
                // at x = 7.5 to 0 at x = 10.
                obj << "v " << x << " " << courseHeight(x, z) << " " << z << "\n";
            }
        }
        for (int j = 0; j + 1 < nz; ++j) {
            for (int i = 0; i + 1 < nx; ++i) {
                // OBJ counts vertices from 1, hence the + 1. Vertices were written row by row, so
                // a + nx is the neighbour at the next z. Both triangles are ordered so that their
                // normals point up.
                int a = j * nx + i + 1;
                obj << "f " << a << " " << a + nx << " " << a + 1 << "\n";
                obj << "f " << a + 1 << " " << a + nx << " " << a + nx + 1 << "\n";
            }
        }
        // Flushes the file to disk; loadMesh reads it straight afterwards.
        obj.close();
        eng::GameObject& g = engine().createObject("Terrain");
        auto& mesh = g.addComponent<eng::MeshCollider>();
        mesh.mesh = eng::loadMesh(dir(), "course.obj");
        ASSERT_TRUE(mesh.mesh);
        // 28 x 52 cells, two triangles each, three indices per triangle: 8736.
        ASSERT_EQ(mesh.mesh->indices.size(), 3u * 2 * 28 * 52);
    }
    // z is in the truck's own coordinates, and the point goes through the truck's transform, so
    // the box lands on the bed wherever the truck has settled. A resting box has its centre 0.5
    // above the bed, the height the closing check expects.
    eng::GameObject& crate(int i, eng::GameObject& truck, float z) {
        eng::GameObject& c = engine().createObject("Crate" + std::to_string(i));
        c.transform().setPosition(
            truck.transform().transformPoint({0, vehicletest::kBedTop + 0.5f, z}));
        c.addComponent<eng::PhysicsBody>().mass = 300;
        c.addComponent<eng::BoxCollider>();
        c.addComponent<GroundWatch>();
        return c;
    }
    vehicle::Autopilot& autopilot(eng::GameObject& truck, const std::vector<Vec3>& line) {
        auto& pilot = truck.addComponent<vehicle::Autopilot>();
        for (std::size_t i = 0; i < line.size(); ++i) {
            eng::GameObject& w = engine().createObject("Waypoint" + std::to_string(i));
            w.transform().setPosition(line[i]);
            pilot.waypoints.emplace_back(w);
        }
        return pilot;
    }
};

TEST_F(AutopilotTest, DrivesAClosedCourseWithThreeLooseBoxesAndNoneFallsOff) {
    courseGround();
    eng::GameObject& truck = makeTruck(engine(), {0, 0.3f, 0});
    // The truck is let down onto its wheels before the boxes are placed relative to it, and the
    // boxes then get the same time before it drives off.
    run(2);
    std::vector<eng::GameObject*> crates;
    for (int i = 0; i < 3; ++i) {
        // Places the boxes at -4.2, -2.6 and -1.0, which is 1.6 apart along the bed.
        crates.push_back(&crate(i, truck, -4.2f + 1.6f * static_cast<float>(i)));
    }
    run(2);
    std::vector<Vec3> line = courseLine();
    // Measured from the origin, where the truck stands: two straights of 50 m and two bends of
    // about 47 m, some 194 m. The bounds guard the course itself, not the driving.
    double length = 0;
    Vec3 prev{};
    for (Vec3 p : line) {
        length += Vec3::distance(prev, p);
        prev = p;
    }
    ASSERT_GT(length, 180);
    ASSERT_LT(length, 220);
    auto& pilot = autopilot(truck, line);
    pilot.targetSpeed = 9;
    int arrivedEvents = 0;
    pilot.onArrived.addListener([&] { ++arrivedEvents; });

    auto* controller = truck.getComponent<vehicle::TruckController>();
    float fastest = 0, highest = 0, worstTilt = 0, worstOffset = 0;
    std::size_t reached = 0;
    // Ends on arrival; the limit of 3000 frames keeps a stuck truck from running forever.
    for (int frame = 0; frame < 60 * 50 && !pilot.arrived; ++frame) {
        engine().runFrame();
        fastest = std::max(fastest, controller->speed());
        highest = std::max(highest, truck.transform().position().y);
        worstTilt = std::max(worstTilt, tilt(truck));
        // Used only in the failure message, to tell where the truck got stuck.
        reached = std::max(reached, pilot.nextWaypoint());
        // Distance from the centre line.
        float best = 1e9f;
        // Height is dropped so that climbing the ramp does not count as straying from the line.
        Vec3 at{truck.transform().position().x, 0, truck.transform().position().z};
        for (Vec3 p : line) {
            best = std::min(best, Vec3::distance(at, p));
        }
        worstOffset = std::max(worstOffset, best);
    }
    ASSERT_TRUE(pilot.arrived) << "stopped before waypoint " << reached << " at "
                               << truck.transform().position().x << ", "
                               << truck.transform().position().z;
    EXPECT_GT(fastest, 6);
    EXPECT_GT(highest, 1.2f); // it went over the ramp
    EXPECT_LT(worstTilt, 12);
    // The distance is to the nearest waypoint, not to the line between them. Midway on a straight
    // that is 2.5 m even for a perfect drive, so 4.5 leaves about 3.7 m sideways there.
    EXPECT_LT(worstOffset, 4.5f); // waypoints are 4-5 m apart
    // Runs on after arrival so that the truck can come to rest and a repeated arrival event would
    // show up in the count.
    run(5);
    EXPECT_EQ(arrivedEvents, 1);
    EXPECT_NEAR(controller->speed(), 0, 0.1f);
    EXPECT_LT(Vec3::distance(truck.transform().position(), line.back()), 6);

    for (eng::GameObject* c : crates) {
        SCOPED_TRACE(c->name());
        EXPECT_EQ(c->getComponent<GroundWatch>()->groundTouches, 0);
        // Back in the truck's coordinates, the bed limits hold whatever way the truck has stopped
        // or turned.
        Vec3 local = truck.transform().inverseTransformPoint(c->transform().position());
        EXPECT_NEAR(local.y, vehicletest::kBedTop + 0.5f, 0.1f);
        EXPECT_LT(std::fabs(local.x), vehicletest::kBedHalfWidth);
        EXPECT_GT(local.z, vehicletest::kBedBack);
        EXPECT_LT(local.z, vehicletest::kBedFront);
    }
}

TEST_F(AutopilotTest, SteersThroughTheChannelOfEachInputMode) {
    makeGround(engine());
    for (int mode = 0; mode < 3; ++mode) {
        SCOPED_TRACE(mode);
        eng::GameObject& truck = makeTruck(engine(), {60.0f * static_cast<float>(mode), 0.3f, 0});
        auto* controller = truck.getComponent<vehicle::TruckController>();
        // Mode 0 leaves both flags off, mode 1 turns on the wheel and mode 2 the tilt; the pilot
        // must get through the same bend with each.
        controller->useSteeringWheel = mode == 1;
        controller->useTiltSteering = mode == 2;
        Vec3 o{60.0f * static_cast<float>(mode), 0, 0};
        // A right-hand dog-leg.
        auto& pilot = autopilot(truck, {o + Vec3{0, 0, 20}, o + Vec3{5, 0, 30}, o + Vec3{15, 0, 35},
                                        o + Vec3{30, 0, 35}});
        run(40);
        EXPECT_TRUE(pilot.arrived);
        EXPECT_LT(Vec3::distance(truck.transform().position(), o + Vec3{30, 0, 35}), 5);
        // Removed before the next round, which then has a single truck, starting 60 further along
        // x.
        engine().destroyImmediate(truck);
    }
}

TEST_F(AutopilotTest, SwitchedOffItHandsTheTruckBackToThePlayer) {
    makeGround(engine());
    eng::GameObject& truck = makeTruck(engine(), {0, 0.3f, 0});
    // The waypoint is too far away to be reached in this test, so arrived staying false at the end
    // is meaningful.
    auto& pilot = autopilot(truck, {{0, 0, 100}});
    auto* controller = truck.getComponent<vehicle::TruckController>();
    run(3);
    EXPECT_GT(controller->speed(), 3);
    EXPECT_TRUE(controller->inputSource());
    pilot.setEnabled(false);
    // Checked without running a frame: switching the pilot off clears the input source at once.
    EXPECT_FALSE(controller->inputSource());
    // The player's brake pedal stops it now.
    vehicle::playerInput()->state.brake = 1;
    run(1.2);
    // The pedal is let go before the speed is checked, so the truck must stay at rest with no
    // input from either side.
    vehicle::playerInput()->state.brake = 0;
    run(1);
    EXPECT_NEAR(controller->speed(), 0, 0.1f);
    EXPECT_FALSE(pilot.arrived);
}

TEST_F(AutopilotTest, SwitchedOnAgainItDrivesThePathAnew) {
    makeGround(engine());
    eng::GameObject& truck = makeTruck(engine(), {0, 0.3f, 0});
    auto& pilot = autopilot(truck, {{0, 0, 15}, {0, 0, 30}});
    int arrivals = 0;
    pilot.onArrived.addListener([&] { ++arrivals; });
    run(25);
    ASSERT_TRUE(pilot.arrived);
    // After arrival the index is one past the last waypoint, here equal to their number.
    EXPECT_EQ(pilot.nextWaypoint(), 2u);
    // Brought back to the start and switched off and on: it sets out again.
    truck.transform().setPositionAndRotation({0, 0.3f, 0}, eng::Quat::identity());
    // Off and on with no frame in between is enough to start over; arrived is cleared by the time
    // setEnabled returns.
    pilot.setEnabled(false);
    pilot.setEnabled(true);
    EXPECT_FALSE(pilot.arrived);
    run(3);
    // The path starts from its first waypoint again, and the truck is under way towards z = 15
    // without having reached it.
    EXPECT_EQ(pilot.nextWaypoint(), 0u);
    EXPECT_GT(truck.transform().position().z, 3);
    run(25);
    EXPECT_TRUE(pilot.arrived);
    // One arrival per drive; the listener added at the start stays attached through the switch.
    EXPECT_EQ(arrivals, 2);
}

TEST_F(AutopilotTest, WithoutWaypointsItDoesNothing) {
    makeGround(engine());
    eng::GameObject& truck = makeTruck(engine(), {0, 0.3f, 0});
    auto& pilot = truck.addComponent<vehicle::Autopilot>();
    run(3);
    // With an empty path the pilot does not take over the controller's input, and it does not
    // count as arrived either.
    EXPECT_FALSE(truck.getComponent<vehicle::TruckController>()->inputSource());
    EXPECT_FALSE(pilot.arrived);
    // Measured from the origin, and the truck was set down 0.3 above it, so the limit leaves
    // little room for rolling away.
    EXPECT_LT(truck.transform().position().length(), 0.5f);
}

} // namespace
