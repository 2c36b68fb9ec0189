// Ray queries: the closest solid surface along a ray, exact on boxes however
// they stand, through Bullet's own test on other shapes; triggers, the ignored
// object and boxes the ray starts in are passed through; a batch of rays hits the same.
#include "EngineTestSupport.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RayCast.h"

#include <btBulletDynamicsCommon.h>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using eng::Vec3;

// Builds small scenes through the engine, shoots rays through them and compares the point, normal,
// fraction and object that come back. A scene made by box() reaches Bullet only when the world is
// synced, so cast() syncs first and then runs the single-ray query; no frame is needed in between.
// The earlier tests check single rays against positions worked out by hand. The last two take the
// single query as the reference and demand that a RayBatch gives equal results, whether or not it
// has gathered anything.
class PhysicsRayTest : public enginetest::EngineTest {
protected:
    // The size goes to the collider and the scale to the transform, so the world extent is their
    // product: size 1 under scale {4, 2, 4} stands 2 high, and centred at y = 1 it has its top at
    // y = 2. Without a PhysicsBody the box is static; a caller that wants it to move adds one to
    // the returned object.
    eng::GameObject& box(const std::string& name, Vec3 at, Vec3 euler, Vec3 size,
                         Vec3 scale = {1, 1, 1}) {
        eng::GameObject& go = engine().createObject(name);
        go.transform().setPositionAndRotation(at, eng::Quat::euler(euler.x, euler.y, euler.z));
        go.transform().setLocalScale(scale);
        go.addComponent<eng::BoxCollider>().size = size;
        return go;
    }
    std::optional<eng::RayHit> cast(Vec3 from, Vec3 to, const btCollisionObject* ignore = nullptr) {
        // Objects made, moved or switched to triggers since the last query must be in the Bullet
        // world before the ray runs, and these tests run no frame that would bring them there.
        engine().physics().sync();
        eng::RayHit hit;
        // A miss becomes nullopt, so a test cannot read a RayHit that no surface filled in.
        if (!eng::closestSolidHit(engine().physics().bulletWorld(), {from.x, from.y, from.z},
                                  {to.x, to.y, to.z}, ignore, hit)) {
            return std::nullopt;
        }
        return hit;
    }
    static void expectNear(const btVector3& got, Vec3 want, const std::string& what) {
        EXPECT_NEAR(got.x(), want.x, 1e-4f) << what;
        EXPECT_NEAR(got.y(), want.y, 1e-4f) << what;
        EXPECT_NEAR(got.z(), want.z, 1e-4f) << what;
    }
};

TEST_F(PhysicsRayTest, HitsABoxExactlyOnTheFaceItEntersHoweverTheBoxStands) {
    struct Case {
        const char* what;
        Vec3 at, euler, size, scale;
        Vec3 from, to;
        Vec3 point, normal;
    };
    // Sine and cosine of 45 degrees. The turned box has half-size 1, so the centre of the face
    // that looks at the ray lies 1 from the origin along the diagonal, at (-0.7071, 0, -0.7071),
    // and the outward normal has the same numbers.
    const float s = std::sqrt(0.5f);
    // The ramp's point follows from its top plane. 0.5236 is 30 degrees in radians; the pitch
    // turns the up axis to (0, 0.866, -0.5), and the top lies 0.1 from the centre along it: 0.866
    // y - 0.5 z = 0.1. At z = 2 that gives y = 0.1155 + 1.1547 = 1.2702, the sum written in the
    // case.
    const Case cases[] = {
        {"straight down on the top",
         {0, -0.5f, 0},
         {},
         {10, 1, 10},
         {1, 1, 1},
         {1, 2, 1},
         {1, -2, 1},
         {1, 0, 1},
         {0, 1, 0}},
        {"sideways into the -x face",
         {0, 0, 0},
         {},
         {2, 2, 2},
         {1, 1, 1},
         {-5, 0.5f, 0.25f},
         {5, 0.5f, 0.25f},
         {-1, 0.5f, 0.25f},
         {-1, 0, 0}},
        {"up into the bottom",
         {0, 3, 0},
         {},
         {2, 2, 2},
         {1, 1, 1},
         {0.3f, 0, 0},
         {0.3f, 10, 0},
         {0.3f, 2, 0},
         {0, -1, 0}},
        {"a box turned 45 degrees about y, onto its edge-on side",
         {0, 0, 0},
         {0, 45, 0},
         {2, 2, 2},
         {1, 1, 1},
         {-5, 0, -5},
         {5, 0, 5},
         {-s, 0, -s},
         {-s, 0, -s}},
        {"a ramp pitched 30 degrees",
         {0, 0, 0},
         {-30, 0, 0},
         {4, 0.2f, 20},
         {1, 1, 1},
         {0, 5, 2},
         {0, -5, 2},
         {0, 0.1f / std::cos(0.5236f) + 2 * std::tan(0.5236f), 2},
         {0, std::cos(0.5236f), -std::sin(0.5236f)}},
        {"scaled by its object",
         {0, 1, 0},
         {},
         {1, 1, 1},
         {4, 2, 4},
         {1.5f, 5, -1.5f},
         {1.5f, -5, -1.5f},
         {1.5f, 2, -1.5f},
         {0, 1, 0}},
    };
    for (const Case& c : cases) {
        eng::GameObject& b = box("Box", c.at, c.euler, c.size, c.scale);
        auto hit = cast(c.from, c.to);
        // Destroyed before the assertions, since a failing ASSERT leaves the test and a box left
        // standing could stop the next case's ray. The point, normal and fraction were copied into
        // the hit and stay readable.
        engine().destroyImmediate(b);
        ASSERT_TRUE(hit) << c.what;
        expectNear(hit->point, c.point, c.what);
        expectNear(hit->normal, c.normal, c.what);
        Vec3 ray = c.to - c.from;
        // The fraction is the share of the way from start to end, not a distance: in the first
        // case the ray runs from y = 2 to y = -2 and hits at y = 0, so it is 2 / 4 = 0.5.
        EXPECT_NEAR(hit->fraction, Vec3::distance(c.from, c.point) / ray.length(), 1e-5f) << c.what;
    }
}

// Low fills y from -1 to 1 and High from 3 to 5, both with x from -1 to 1, while Aside starts at x
// = 4. The same line is cast from both ends, so the order in which the boxes were created cannot
// explain both answers.
TEST_F(PhysicsRayTest, ReportsTheClosestSurfaceAndMissesWhatIsNotOnTheRay) {
    box("Low", {0, 0, 0}, {}, {2, 2, 2});
    box("High", {0, 4, 0}, {}, {2, 2, 2});
    box("Aside", {5, 4, 0}, {}, {2, 2, 2});
    auto down = cast({0, 10, 0}, {0, -10, 0});
    ASSERT_TRUE(down);
    expectNear(down->point, {0, 5, 0}, "the high box first");
    auto up = cast({0, -10, 0}, {0, 10, 0});
    ASSERT_TRUE(up);
    expectNear(up->point, {0, -1, 0}, "the low box first from below");
    // The ray is a segment: it ends at 5.5, half a metre above High's top, and what lies beyond
    // its end does not count.
    EXPECT_FALSE(cast({0, 10, 0}, {0, 5.5f, 0})) << "stops short of the high box";
    EXPECT_FALSE(cast({3, 10, 0}, {3, -10, 0})) << "between the boxes";
    // The direction is zero in x and y. The start lies within High's range in y (4.99 in 3 to 5)
    // and in z, so x = -5 alone, outside -1 to 1, rules the hit out.
    EXPECT_FALSE(cast({-5, 4.99f, 0}, {-5, 4.99f, 10})) << "parallel beside them";
}

TEST_F(PhysicsRayTest, PassesThroughTriggersTheIgnoredObjectAndBoxesItStartsIn) {
    eng::GameObject& trigger = box("Zone", {0, 3, 0}, {}, {4, 2, 4});
    // The zone fills y from 2 to 4, above the ground on the ray's way, so a trigger treated as
    // solid would give y = 4 instead of 0.
    trigger.getComponent<eng::BoxCollider>()->isTrigger = true;
    box("Ground", {0, -0.5f, 0}, {}, {10, 1, 10});
    auto hit = cast({0, 10, 0}, {0, -10, 0});
    ASSERT_TRUE(hit);
    expectNear(hit->point, {0, 0, 0}, "through the trigger onto the ground");

    eng::GameObject& crate = engine().createObject("Crate");
    crate.transform().setPosition({0, 6, 0});
    crate.addComponent<eng::PhysicsBody>().isKinematic = true;
    // A default box is 1 m on each side, so the crate at y = 6 has its top at 6.5. No frame runs
    // in this test, so it stays there.
    crate.addComponent<eng::BoxCollider>();
    auto onCrate = cast({0, 10, 0}, {0, -10, 0});
    ASSERT_TRUE(onCrate);
    expectNear(onCrate->point, {0, 6.5f, 0}, "a body's box");
    auto ignored =
        cast({0, 10, 0}, {0, -10, 0}, crate.getComponent<eng::PhysicsBody>()->bulletBody());
    ASSERT_TRUE(ignored);
    expectNear(ignored->point, {0, 0, 0}, "the ignored body is passed");

    // The start at y = -0.2 is inside the ground, which reaches from -1 to 0. The ray leaves
    // through the bottom face, and that way out is not reported as a hit.
    auto fromInside = cast({0, -0.2f, 0}, {0, -10, 0});
    EXPECT_FALSE(fromInside) << "starting inside the ground";
}

TEST_F(PhysicsRayTest, OtherShapesGoThroughBulletsOwnTest) {
    eng::GameObject& ball = engine().createObject("Ball");
    ball.transform().setPosition({0, 2, 0});
    ball.addComponent<eng::SphereCollider>().radius = 1;
    box("Ground", {0, -0.5f, 0}, {}, {10, 1, 10});
    auto hit = cast({0, 10, 0}, {0, -10, 0});
    ASSERT_TRUE(hit);
    // The ball's top is at 2 + 1 = 3. The tolerance is ten times wider than for boxes, whose faces
    // are met exactly.
    EXPECT_NEAR(hit->point.y(), 3, 1e-3f);
    EXPECT_NEAR(hit->normal.y(), 1, 1e-3f);
    // At x = 2 the ray clears the ball, which ends at x = 1, and must go on to the ground: a
    // failed test on one object does not end the search.
    auto beside = cast({2, 10, 0}, {2, -10, 0});
    ASSERT_TRUE(beside);
    EXPECT_NEAR(beside->point.y(), 0, 1e-4f) << "past the ball onto the box";
}

// A road of boxes, some turned, two overlapping boxes with the same top (a tie), a
// trigger, a ball (Bullet's own test) and moving crates: every ray of a batch hits what
// the broadphase's own walk hits, the same object on a tie, and rays that leave the
// region or come before the gathering go to the broadphase.
TEST_F(PhysicsRayTest, ABatchHitsWhatEachRayAloneHits) {
    for (int x = 0; x < 8; ++x) {
        for (int z = 0; z < 8; ++z) {
            box("Road" + std::to_string(x) + "_" + std::to_string(z),
                {2.0f * static_cast<float>(x), -0.5f, 2.0f * static_cast<float>(z)},
                {0, (x + z) % 3 == 0 ? 90.0f : 0.0f, 0}, {2, 1, 2});
        }
    }
    box("Ramp", {6, 0.2f, 6}, {12, 30, 0}, {3, 0.5f, 3});
    box("TwinA", {1, -0.5f, 18}, {}, {2, 1, 2});
    box("TwinB", {2, -0.5f, 18}, {}, {2, 1, 2});
    // The same on a box that moves (the broadphase's other set) over one that does not.
    box("Pad", {6, -0.5f, 18}, {}, {2, 1, 2});
    box("Lift", {5, -0.5f, 18}, {}, {2, 1, 2}).addComponent<eng::PhysicsBody>().isKinematic = true;
    box("Zone", {4, 1, 4}, {}, {3, 2, 3}).getComponent<eng::BoxCollider>()->isTrigger = true;
    eng::GameObject& ball = engine().createObject("Ball");
    ball.transform().setPosition({10, 0.5f, 3});
    ball.addComponent<eng::SphereCollider>().radius = 0.8f;
    for (int i = 0; i < 3; ++i) {
        eng::GameObject& crate = engine().createObject("Crate" + std::to_string(i));
        crate.transform().setPosition({3.0f + 3.0f * static_cast<float>(i), 3, 9});
        crate.addComponent<eng::PhysicsBody>();
        crate.addComponent<eng::BoxCollider>();
    }
    for (int i = 0; i < 6; ++i) {
        engine().runFrame(); // the resting road moves to the broadphase's fixed set
    }
    btCollisionWorld& world = engine().physics().bulletWorld();

    std::vector<std::pair<btVector3, btVector3>> rays;
    for (int i = 0; i < 200; ++i) {
        // Straight down on seams and centres, and slanted ones, all over the road.
        const float x = 0.5f * static_cast<float>(i % 29) - 0.5f;
        const float z = 0.5f * static_cast<float>((i * 7) % 31) - 0.5f;
        const float lean = static_cast<float>(i % 5) * 0.3f - 0.6f;
        rays.push_back({{x, 2.5f, z}, {x + lean, -1.5f, z - lean}});
    }
    for (int i = 0; i < 12; ++i) {
        // Straight down where two overlapping boxes have the same top: both are hit at
        // exactly the same place, and the order of the walk decides which one counts.
        const float x = 1.1f + 0.07f * static_cast<float>(i);
        rays.push_back({{x, 2.5f, 18}, {x, -1.5f, 18}});
        rays.push_back({{x + 4, 2.5f, 18}, {x + 4, -1.5f, 18}});
    }
    rays.push_back({{7, 3, 7}, {7, -1, 7}});     // through the trigger onto the ramp
    rays.push_back({{10, 3, 3}, {10, -1, 3}});   // the ball
    rays.push_back({{-6, 3, -6}, {-6, -1, -6}}); // outside the region
    rays.push_back({{0, 3, 0}, {30, -1, 0}});    // leaves the region

    eng::RayBatch batch;
    auto check = [&](const char* when) {
        int hits = 0;
        int twins = 0;
        for (const auto& [from, to] : rays) {
            eng::RayHit alone, batched;
            const bool a = eng::closestSolidHit(world, from, to, nullptr, alone);
            const bool b = batch.closestSolidHit(world, from, to, nullptr, batched);
            ASSERT_EQ(a, b) << when << " from " << from.x() << " " << from.z();
            if (!a) {
                continue;
            }
            ++hits;
            twins += alone.point.z() == 18;
            EXPECT_EQ(alone.fraction, batched.fraction) << when;
            EXPECT_EQ(alone.point, batched.point) << when;
            EXPECT_EQ(alone.normal, batched.normal) << when;
            EXPECT_EQ(alone.object, batched.object) << when << " (a tie goes the same way)";
            // Past what it hit when that is the ignored object: onto what lies behind it.
            eng::RayHit behind, batchedBehind;
            const bool c = eng::closestSolidHit(world, from, to, alone.object, behind);
            ASSERT_EQ(c, batch.closestSolidHit(world, from, to, alone.object, batchedBehind))
                << when << " ignoring what it hit";
            if (c) {
                EXPECT_NE(behind.object, alone.object);
                EXPECT_EQ(behind.object, batchedBehind.object) << when;
                EXPECT_EQ(behind.fraction, batchedBehind.fraction) << when;
                EXPECT_EQ(behind.normal, batchedBehind.normal) << when;
            }
        }
        EXPECT_GT(hits, 150) << when;
        EXPECT_EQ(twins, 24) << when;
    };
    check("before gathering");
    batch.gather(world, {-1, -2, -1}, {17, 4, 20});
    check("gathered");
    batch.clear();
    check("cleared");
    // The next step's batch sees the world as it is then: the ramp raised and turned.
    eng::GameObject* ramp = engine().find("Ramp");
    ASSERT_TRUE(ramp);
    ramp->transform().setPosition({6, 0.5f, 6});
    ramp->transform().setRotation(eng::Quat::euler(-12, 60, 0));
    engine().runFrame();
    batch.gather(world, {-1, -2, -1}, {17, 4, 20});
    check("gathered again");
}

// More objects in the region than a batch holds: its rays go to the broadphase.
TEST_F(PhysicsRayTest, ABatchOverMoreObjectsThanItHoldsStillHitsTheSame) {
    const int side = 18; // 324 boxes
    // Stops the build if the limit is raised to 324 or more; otherwise the test would go on
    // passing without ever overfilling a batch.
    static_assert(side * side > static_cast<int>(eng::RayBatch::kMaxLeaves));
    for (int i = 0; i < side * side; ++i) {
        // i % side is the column and i / side the row; the height drops by up to 0.06 m. Tile 20
        // stands at x = 2, z = 1 and, as 20 % 7 is 6, at y = -0.56. Neighbours with different tops
        // make a wrong tile show up in the fraction too.
        box("Tile" + std::to_string(i),
            {static_cast<float>(i % side), -0.5f - 0.01f * static_cast<float>(i % 7),
             static_cast<float>(i / side)},
            {}, {1, 1, 1});
    }
    // Needed before gather() as cast() is not used here: the batch collects from the Bullet world,
    // which has not seen the tiles yet.
    engine().physics().sync();
    btCollisionWorld& world = engine().physics().bulletWorld();
    eng::RayBatch batch;
    batch.gather(world, {-2, -3, -2}, {side + 1.0f, 3, side + 1.0f});
    for (int i = 0; i < 50; ++i) {
        // The last ray starts at z = 20.09, past the tiles, which end at 17.5, and past the
        // region, which ends at 19, so misses have to agree as well.
        const btVector3 from(0.37f * static_cast<float>(i % 45), 2, 0.41f * static_cast<float>(i));
        const btVector3 to = from + btVector3(0.3f, -4, -0.2f);
        eng::RayHit alone, batched;
        ASSERT_EQ(eng::closestSolidHit(world, from, to, nullptr, alone),
                  batch.closestSolidHit(world, from, to, nullptr, batched));
        EXPECT_EQ(alone.object, batched.object);
        EXPECT_EQ(alone.fraction, batched.fraction);
    }
}

} // namespace
