// The physics world follows what changes on the engine's side without looking
// at everything each step: objects moved through an ancestor, objects moved to
// another parent, and fields written through the registry on a sleeping body.
// The Bullet side is checked with rays straight down.
#include "EngineTestSupport.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RayCast.h"

#include <btBulletDynamicsCommon.h>
#include <cmath>
#include <optional>

namespace {

using eng::Vec3;

class PhysicsChangesTest : public enginetest::EngineTest {
protected:
    // Height of the first surface under (x, z), as Bullet has it after a sync.
    std::optional<float> surfaceAt(float x, float z) {
        engine().physics().sync();
        eng::RayHit hit;
        if (!eng::closestSolidHit(engine().physics().bulletWorld(), {x, 50, z}, {x, -50, z},
                                  nullptr, hit)) {
            return std::nullopt;
        }
        return static_cast<float>(hit.point.y());
    }
    eng::GameObject& slab(const std::string& name, eng::GameObject* parent) {
        eng::GameObject& go = engine().createObject(name, parent);
        go.addComponent<eng::BoxCollider>().size = {2, 1, 2};
        return go;
    }
    void run(double seconds) {
        int frames = static_cast<int>(std::lround(seconds / engine().config().dt));
        for (int i = 0; i < frames; ++i) {
            engine().runFrame();
        }
    }
};

TEST_F(PhysicsChangesTest, StaticCollidersFollowAnAncestorMovedThroughItsTransform) {
    eng::GameObject& level = engine().createObject("Level");
    eng::GameObject& group = engine().createObject("Group", &level);
    slab("Slab", &group).transform().setLocalPosition({0, 0.5f, 0});
    ASSERT_EQ(surfaceAt(0, 0), 1.0f);

    level.transform().setPosition({10, 2, 0}); // two levels up, no physics of its own
    EXPECT_FALSE(surfaceAt(0, 0));
    ASSERT_TRUE(surfaceAt(10, 0));
    EXPECT_NEAR(*surfaceAt(10, 0), 3.0f, 1e-4f);

    ASSERT_TRUE(surfaceAt(10.8f, 0));
    // Stood on its edge: 1 m thick along x now, from x = 9 to 10, its top still 3 m up.
    group.transform().setLocalRotation(eng::Quat::euler(0, 0, 90));
    EXPECT_FALSE(surfaceAt(10.8f, 0));
    ASSERT_TRUE(surfaceAt(9.5f, 0));
    EXPECT_NEAR(*surfaceAt(9.5f, 0), 3.0f, 1e-4f);
}

TEST_F(PhysicsChangesTest, ACollidersMovesAreFollowedUnderItsNewParent) {
    eng::GameObject& first = engine().createObject("First");
    eng::GameObject& second = engine().createObject("Second");
    second.transform().setPosition({-20, 0, 0});
    eng::GameObject& slabObject = slab("Slab", &first);
    ASSERT_TRUE(surfaceAt(0, 0));

    slabObject.transform().setParent(&second.transform()); // keeps its world place
    EXPECT_NEAR(*surfaceAt(0, 0), 0.5f, 1e-4f);
    first.transform().setPosition({0, 5, 0}); // its old parent: no longer carries it
    EXPECT_NEAR(*surfaceAt(0, 0), 0.5f, 1e-4f);
    second.transform().setPosition({-20, 4, 0}); // its new parent does
    ASSERT_TRUE(surfaceAt(0, 0));
    EXPECT_NEAR(*surfaceAt(0, 0), 4.5f, 1e-4f);
}

TEST_F(PhysicsChangesTest, ASleepingBodyTakesUpMovesAndRegistryWritesAtTheNextStep) {
    eng::GameObject& ground = engine().createObject("Ground");
    ground.transform().setPosition({0, -0.5f, 0});
    ground.addComponent<eng::BoxCollider>().size = {40, 1, 40};
    eng::GameObject& rack = engine().createObject("Rack");
    eng::GameObject& crate = engine().createObject("Crate", &rack);
    crate.transform().setPosition({0, 0.5f, 0});
    auto& body = crate.addComponent<eng::PhysicsBody>();
    auto& box = crate.addComponent<eng::BoxCollider>();
    run(4);
    ASSERT_TRUE(body.isSleeping());

    // Its parent moves it: Bullet has the box at its new place.
    rack.transform().setPosition({5, 0, 0});
    ASSERT_TRUE(surfaceAt(5, 0));
    EXPECT_NEAR(*surfaceAt(5, 0), 1.0f, 1e-3f);
    EXPECT_NEAR(*surfaceAt(0, 0), 0.0f, 1e-4f) << "nothing left at the old place";
    run(4);
    ASSERT_TRUE(body.isSleeping());

    // A scenario or scene file writes the box's centre 2 m up: it drops onto it.
    const eng::TypeInfo* info = eng::TypeRegistry::global().find("BoxCollider");
    ASSERT_NE(info, nullptr);
    eng::LoadContext ctx;
    info->field("center")->read(info->self(box),
                                eng::jsonDocument(eng::Json::array({0, 2, 0})).root(), ctx);
    run(3);
    EXPECT_NEAR(crate.transform().position().y, -1.5f, 0.02f);
}

} // namespace
