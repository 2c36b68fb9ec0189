// The wheels stand on the road's surface: on a flat box, a raised and turned
// road box, a sloped one and a triangle-mesh ground, every wheel touches at the
// surface's own height under it.
#include "VehicleTestSupport.h"

#include <fstream>

namespace {

using eng::Vec3;
using vehicletest::makeTruck;

class WheelContactTest : public vehicletest::VehicleTest {};

TEST_F(WheelContactTest, EveryWheelTouchesAtTheSurfaceHeightUnderIt) {
    // Roads 100 m apart along x; `height` is the surface at a point of the road.
    struct Road {
        const char* what;
        Vec3 at;   // the road's centre (boxes) or origin (the mesh)
        float yaw; // the road's and the truck's heading
        float pitch;
        bool mesh;
    };
    const Road roads[] = {
        {"flat box", {0, -0.5f, 0}, 0, 0, false},
        {"raised road box turned 20 degrees", {100, 0.2f, 0}, 20, 0, false},
        {"road box sloping up 4 degrees", {200, 0, 0}, 0, -4, false},
        {"flat triangle mesh at 0.25 m", {300, 0.25f, 0}, 0, 0, true},
    };
    std::ofstream(dir() / "flat.obj") << "v -40 0 -40\nv 40 0 -40\nv 40 0 40\nv -40 0 40\n"
                                         "f 1 3 2\nf 1 4 3\n";
    for (const Road& r : roads) {
        SCOPED_TRACE(r.what);
        eng::GameObject& road = engine().createObject("Road");
        road.transform().setPositionAndRotation(r.at, eng::Quat::euler(r.pitch, r.yaw, 0));
        float halfHeight = 0;
        if (r.mesh) {
            auto& collider = road.addComponent<eng::MeshCollider>();
            collider.mesh = eng::loadMesh(dir(), "flat.obj");
            ASSERT_TRUE(collider.mesh);
        } else {
            halfHeight = r.pitch == 0 && r.yaw == 0 ? 0.5f : 0.2f;
            road.addComponent<eng::BoxCollider>().size = {8, 2 * halfHeight, 40};
        }
        const Vec3 up = road.transform().up();
        const Vec3 onTop = road.transform().position() + up * halfHeight;
        // The plane of the top face: up . p = up . onTop.
        auto height = [&](float x, float z) {
            return (Vec3::dot(up, onTop) - up.x * x - up.z * z) / up.y;
        };
        eng::GameObject& truck =
            makeTruck(engine(), {r.at.x, height(r.at.x, r.at.z) + 0.3f, r.at.z}, r.yaw);
        truck.transform().setRotation(eng::Quat::euler(r.pitch, r.yaw, 0));
        auto* controller = truck.getComponent<vehicle::TruckController>();
        run(3);
        ASSERT_EQ(controller->wheelCount(), 6);
        for (int i = 0; i < 6; ++i) {
            auto contact = controller->wheelContact(i);
            ASSERT_TRUE(contact) << "wheel " << i;
            EXPECT_NEAR(contact->y, height(contact->x, contact->z), 1e-4f) << "wheel " << i;
        }
        EXPECT_LT(Vec3::distance(truck.transform().position(),
                                 {r.at.x, truck.transform().position().y, r.at.z}),
                  0.5f)
            << "the truck stands where it was put";
        engine().destroyImmediate(truck);
        engine().destroyImmediate(road);
    }
}

} // namespace
