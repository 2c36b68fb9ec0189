// Physics from content: scene files set body and collider fields by their
// registered names, and mesh colliders read Wavefront OBJ triangles.
#include "EngineTestSupport.h"
#include "engine/physics/Physics.h"

namespace {

using enginetest::logged;

// Writes mesh files and a scene into the test's directory, loads them and checks what comes out:
// vertices and triangles, log lines, component fields and the heights at which bodies settle.
// Loading a mesh is tested alone first, for good and for broken input. The later tests run frames
// with a mesh as fixed ground and as the shape of a moving body.
class PhysicsSceneTest : public enginetest::EngineTest {};

TEST_F(PhysicsSceneTest, ObjMeshesKeepTheirTriangles) {
    // Only the number before the first slash picks a position; the texture and normal numbers are
    // passed over. Positive numbers count from 1, negative ones back from the latest vertex: with
    // four vertices, -1 -2 -3 become the indices 3, 2, 1.
    writeFile("meshes/quad.obj", "# a quad and a triangle\n"
                                 "v 0 0 0\nv 1 0 0\nv 1 0 1\nv 0 0 1\n"
                                 "vt 0 0\nvn 0 1 0\n"
                                 "f 1/1/1 2/1/1 3/1/1 4/1/1\n"
                                 "f -1//1 -2//1 -3//1\n");
    eng::MeshRef mesh = eng::loadMesh(dir(), "meshes/quad.obj");
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->vertices.size(), 4u);
    // The quad is cut into a fan from its first corner, (0, 1, 2) and (0, 2, 3), followed by the
    // triangle.
    EXPECT_EQ(mesh->indices, (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3, 3, 2, 1}));
    EXPECT_FALSE(logged("quad.obj"));
}

TEST_F(PhysicsSceneTest, ABrokenObjLoadsEmptyAndNamesTheLine) {
    struct Case {
        const char* file;
        const char* text;
        const char* message;
    };
    // Each text fails on its last line, and the message carries that line's number counted from 1.
    // Index 3 is refused because two vertices precede the face, index 0 because OBJ numbering
    // starts at 1.
    for (Case c :
         {Case{"meshes/far.obj", "v 0 0 0\nv 1 0 0\nf 1 2 3\n", "far.obj:3: vertex index 3"},
          Case{"meshes/zero.obj", "v 0 0 0\nf 0 1 1\n", "zero.obj:2: vertex index 0"},
          Case{"meshes/short.obj", "v 0 0\n", "short.obj:1: expected a vertex"},
          Case{"meshes/line.obj", "v 0 0 0\nv 1 0 0\nf 1 2\n",
               "line.obj:3: a face needs at least three corners"},
          Case{"meshes/word.obj", "v 0 0 0\nf a b c\n", "word.obj:2: expected a vertex index"}}) {
        SCOPED_TRACE(c.file);
        writeFile(c.file, c.text);
        eng::MeshRef mesh = eng::loadMesh(dir(), c.file);
        // A broken file still gives a mesh object, an empty one, so callers test for triangles and
        // not just for null.
        ASSERT_TRUE(mesh);
        EXPECT_TRUE(mesh->indices.empty());
        // Vertices read before the bad line are dropped too: far.obj has two good ones, and
        // neither is kept.
        EXPECT_TRUE(mesh->vertices.empty());
        EXPECT_TRUE(logged(c.message));
    }
    // Other formats are renderer assets: path only, no complaint.
    writeFile("meshes/truck.fbx", "binary");
    eng::MeshRef other = eng::loadMesh(dir(), "meshes/truck.fbx");
    ASSERT_TRUE(other);
    EXPECT_TRUE(other->indices.empty());
    EXPECT_FALSE(logged("truck.fbx"));
}

TEST_F(PhysicsSceneTest, ASceneBuildsBodiesThatRestOnAMeshCollider) {
    // A 20 m square of ground, tilted 0 m; the crate's box is 2 m tall.
    writeFile("meshes/ground.obj", "v -10 0 -10\nv 10 0 -10\nv 10 0 10\nv -10 0 10\nf 1 4 3 2\n");
    // The road object lifts the mesh from y = 0 to y = 1, and the heights below count from there.
    // The trigger Zone sits at (2, 2, 0), just where the crate comes to rest, so it would hold the
    // crate up if it were solid.
    writeBuild({{"Yard", R"({"objects": [
        {"name": "road", "position": [0, 1, 0],
         "components": [{"type": "MeshCollider", "mesh": "meshes/ground.obj"}]},
        {"name": "Crate", "position": [2, 6, 0],
         "components": [
           {"type": "PhysicsBody", "mass": 40, "freezeRotation": true, "useGravity": true,
            "isKinematic": false, "drag": 0.1, "centerOfMass": [0, 0, 0]},
           {"type": "BoxCollider", "size": [1, 2, 1], "center": [0, 0, 0], "isTrigger": false}]},
        {"name": "Zone", "position": [2, 2, 0],
         "components": [{"type": "SphereCollider", "radius": 0.5, "isTrigger": true}]},
        {"name": "Pipe", "position": [-5, 3, 0],
         "components": [{"type": "PhysicsBody"},
           {"type": "CapsuleCollider", "radius": 0.25, "height": 3, "direction": 2}]}
    ]})"}});
    loadNow("Yard");
    eng::GameObject* crate = engine().find("Crate");
    ASSERT_NE(crate, nullptr);
    auto* body = crate->getComponent<eng::PhysicsBody>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->mass, 40);
    EXPECT_TRUE(body->freezeRotation);
    EXPECT_EQ(crate->getComponent<eng::BoxCollider>()->size, (eng::Vec3{1, 2, 1}));
    EXPECT_TRUE(engine().find("Zone")->getComponent<eng::SphereCollider>()->isTrigger);
    for (int i = 0; i < 40; ++i) {
        engine().runFrame();
    }
    // The ground at 1 plus half the box's height of 2.
    EXPECT_NEAR(crate->transform().position().y, 2.0f, 0.03f);
    // Direction 2 lays the capsule down, so its radius sets the height: 1 + 0.25. Standing upright
    // it would rest at 1 + 1.5 = 2.5.
    EXPECT_NEAR(engine().find("Pipe")->transform().position().y, 1.25f, 0.05f);
    // Crate and Pipe are the bodies. The road's mesh and the trigger have no body but count among
    // the four colliders.
    EXPECT_EQ(engine().physics().bodyCount(), 2u);
    EXPECT_EQ(engine().physics().colliderCount(), 4u);

    // A body's operations are reachable by name (scripts and authored events).
    const eng::TypeInfo* info = eng::TypeRegistry::global().find("PhysicsBody");
    ASSERT_NE(info, nullptr);
    ASSERT_NE(info->op("setKinematic"), nullptr);
    // The argument travels as a Value and the call must reach the real setKinematic: the field on
    // the component changes.
    info->op("setKinematic")->call(*body, eng::Value(true));
    EXPECT_TRUE(body->isKinematic);
}

TEST_F(PhysicsSceneTest, AMeshOnAMovingBodyUsesItsConvexHull) {
    writeFile("meshes/wedge.obj",
              "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\nf 1 2 3\nf 1 3 4\nf 1 4 2\nf 2 4 3\n");
    eng::GameObject& ground = engine().createObject("Ground");
    ground.transform().setPosition({0, -0.5f, 0});
    ground.addComponent<eng::BoxCollider>().size = {20, 1, 20};
    eng::GameObject& rock = engine().createObject("Rock");
    rock.transform().setPosition({0, 3, 0});
    rock.addComponent<eng::PhysicsBody>();
    // The mesh goes onto an object that already has a PhysicsBody. A free triangle mesh cannot
    // serve as a moving shape in Bullet, which is why the hull stands in and the log says so.
    rock.addComponent<eng::MeshCollider>().mesh = eng::loadMesh(dir(), "meshes/wedge.obj");
    for (int i = 0; i < 40; ++i) {
        engine().runFrame();
    }
    EXPECT_TRUE(logged("MeshCollider on Rock belongs to a body: its convex hull is used"));
    // It came to rest on the ground instead of falling through.
    EXPECT_GT(rock.transform().position().y, -0.1f);
    // The object's origin is a corner of the wedge. Its height is 0 when the wedge lies on a face
    // with that corner and about 0.577 when it lies on the slanted face, so the bounds admit
    // either landing.
    EXPECT_LT(rock.transform().position().y, 1.0f);
}

} // namespace
