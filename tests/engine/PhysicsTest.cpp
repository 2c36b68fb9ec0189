// The physics world: bodies fall and rest on colliders, transforms and bodies
// stay in step both ways, the kinematic switch, switching objects off and on,
// and the contact callbacks (trigger-enter, collision-enter) once per start of contact.
#include "engine/physics/Physics.h"

#include "EngineTestSupport.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/time/Time.h"

#include <cmath>

namespace {

using eng::Vec3;

// Records every contact callback its object receives.
class ContactLog : public eng::Component {
public:
    std::vector<std::string> triggers;   // names of the entering colliders' objects
    std::vector<std::string> collisions; // otherName of each collision
    std::vector<eng::Handle<eng::Collider>> colliders;
    std::vector<float> impulses; // of each collision
    void onTriggerEnter(eng::Collider& other) override {
        triggers.push_back(other.gameObject().name());
        colliders.emplace_back(other);
    }
    void onCollisionEnter(const eng::Collision& c) override {
        collisions.push_back(c.otherName);
        colliders.push_back(c.collider);
        impulses.push_back(c.impulse);
        EXPECT_TRUE(c.gameObject);
        if (c.gameObject) {
            EXPECT_EQ(c.gameObject->name(), c.otherName);
        }
    }
};

// The usual scene is a static floor with its top at y = 0 and crates 1 m on a side, so a crate at
// rest has its centre at y = 0.5, the number many tests expect. Tests change the scene through
// components and transforms, let simulated time pass with run() and read the result back from the
// same components.
class PhysicsTest : public enginetest::EngineTest {
protected:
    eng::PhysicsWorld& world() { return engine().physics(); }

    // A static box whose top face is at y = 0, 100 m wide.
    eng::GameObject& ground(const std::string& name = "Terrain") {
        eng::GameObject& g = engine().createObject(name);
        g.transform().setPosition({0, -0.5f, 0});
        g.addComponent<eng::BoxCollider>().size = {100, 1, 100};
        return g;
    }
    // The position is the crate's centre. The body keeps its defaults apart from the mass: it is
    // dynamic, falls under gravity and may turn.
    eng::GameObject& crate(const std::string& name, Vec3 at, float mass = 1) {
        eng::GameObject& c = engine().createObject(name);
        c.transform().setPosition(at);
        c.addComponent<eng::PhysicsBody>().mass = mass;
        c.addComponent<eng::BoxCollider>();
        return c;
    }
    void run(double seconds) {
        // Rounds instead of cutting off: with frames of 0.1 s, 0.3 / 0.1 comes out a little below
        // 3 in floating point, and truncation would run 2 frames instead of 3.
        int frames = static_cast<int>(std::lround(seconds / engine().config().dt));
        for (int i = 0; i < frames; ++i) {
            engine().runFrame();
        }
    }
};

void expectNear(Vec3 got, Vec3 want, float tol) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

TEST_F(PhysicsTest, ABodyFallsAndComesToRestOnACollider) {
    ground();
    eng::GameObject& box = crate("Crate", {0, 5, 0});
    auto& body = *box.getComponent<eng::PhysicsBody>();

    engine().runFrame(); // 5 steps of 0.02 s
    EXPECT_LT(box.transform().position().y, 5.0f);
    // Five steps of 0.02 s under 9.81 give about -0.98 m/s, so the bound leaves room for how the
    // steps add up but not for a body that stands still.
    EXPECT_LT(body.velocity().y, -0.5f);

    // The drop of 4.5 m takes just under a second; the rest of the time lets the crate settle and
    // fall asleep.
    run(4);
    expectNear(box.transform().position(), {0, 0.5f, 0}, 0.02f);
    EXPECT_LT(body.velocity().length(), 0.05f);
    EXPECT_NEAR(eng::Quat::angle(box.transform().rotation(), eng::Quat::identity()), 0, 0.5f);
    EXPECT_TRUE(body.isSleeping());
    // The ground has a collider but no PhysicsBody, so it counts in the second number only.
    EXPECT_EQ(world().bodyCount(), 1u);
    EXPECT_EQ(world().colliderCount(), 2u);
}

// Bullet's contact pools are sized for a level; a scene with more contacts gets the
// rest allocated one by one and behaves the same.
TEST_F(PhysicsTest, MoreContactsThanThePoolsHoldAllComeToRest) {
    ground();
    const int side = 13; // 169 crates on the ground, each in a contact of its own
    std::vector<eng::GameObject*> crates;
    for (int i = 0; i < side * side; ++i) {
        // With 3 m between centres and crates 1 m wide no two touch, so each crate adds one
        // contact pair, with the ground. The grid runs from -18 to 18 and stays on the floor.
        crates.push_back(
            &crate("Crate" + std::to_string(i), {(i % side - 6) * 3.0f, 2, (i / side - 6) * 3.0f}));
    }
    run(3);
    // Makes sure the scene really overflows the pool: if the pool size were raised past the number
    // of pairs, this fails instead of letting the test check nothing special.
    EXPECT_GT(world().bulletWorld().getDispatcher()->getNumManifolds(),
              eng::detail::kContactPoolSize);
    for (eng::GameObject* c : crates) {
        SCOPED_TRACE(c->name());
        EXPECT_NEAR(c->transform().position().y, 0.5f, 0.02f);
        EXPECT_TRUE(c->getComponent<eng::PhysicsBody>()->isSleeping());
    }
}

// A contact carries how hard it began: the impulse its first step put through it, which
// grows with the body's mass and with the speed it hit at (sounds are scaled by it).
// Bullet spreads a hit over its first steps, so the first takes a share of mass x speed.
TEST_F(PhysicsTest, ACollisionCarriesTheImpulseOfItsFirstStep) {
    ground();
    struct Drop {
        float height; // of the crate's bottom face, metres
        float mass;
        float impulse = 0;
    };
    std::vector<Drop> drops{{0.2f, 1}, {2, 1}, {2, 10}};
    for (Drop& d : drops) {
        eng::GameObject& box = crate("Crate", {0, 0.5f + d.height, 0}, d.mass);
        auto& log = box.addComponent<ContactLog>();
        run(1.5);
        ASSERT_EQ(log.impulses.size(), 1u) << "one contact began";
        d.impulse = log.impulses[0];
        EXPECT_GT(d.impulse, 0.2f * d.mass * std::sqrt(2 * 9.81f * d.height));
        engine().destroyImmediate(box);
    }
    // Ten times the height, about three times the speed; ten times the mass, the impulse.
    EXPECT_NEAR(drops[1].impulse / drops[0].impulse, std::sqrt(10.0f), 0.6f);
    EXPECT_NEAR(drops[2].impulse / drops[1].impulse, 10.0f, 1.0f);
}

TEST_F(PhysicsTest, ShapesRestAtTheirScaledSize) {
    // restY is the height of the object's origin at rest on a floor at y = 0, not that of the
    // shape's centre; the two differ when the collider has an offset.
    struct Case {
        const char* what;
        std::function<void(eng::GameObject&)> add;
        Vec3 scale;
        float restY;
    };
    // The height is half the scaled size, less any offset: 1 * 3 / 2 = 1.5 for the stretched box,
    // 0.5 * 2 = 1 for the sphere. The box raised by 0.5 has its bottom at the origin, hence 0, and
    // the lying capsule rests on its radius, 0.25.
    std::vector<Case> cases = {
        {"box 2 high",
         [](eng::GameObject& g) {
             g.addComponent<eng::BoxCollider>().size = {1, 2, 1};
         },
         {1, 1, 1},
         1.0f},
        {"box scaled 3",
         [](eng::GameObject& g) { g.addComponent<eng::BoxCollider>(); },
         {1, 3, 1},
         1.5f},
        {"box with centre",
         [](eng::GameObject& g) {
             g.addComponent<eng::BoxCollider>().center = {0, 0.5f, 0};
         },
         {1, 1, 1},
         0.0f},
        {"sphere scaled 2",
         [](eng::GameObject& g) { g.addComponent<eng::SphereCollider>(); },
         {2, 2, 2},
         1.0f},
        {"capsule lying along x",
         [](eng::GameObject& g) {
             auto& c = g.addComponent<eng::CapsuleCollider>();
             c.radius = 0.25f;
             c.height = 2;
             c.direction = 0;
         },
         {1, 1, 1},
         0.25f},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        eng::GameObject& g = engine().createObject("Ground" + std::to_string(i));
        // Floors 10 m wide at a spacing of 20 m leave gaps, so the shapes cannot disturb each
        // other although they all fall in one world.
        g.transform().setPosition({20.0f * static_cast<float>(i), -0.5f, 0});
        g.addComponent<eng::BoxCollider>().size = {10, 1, 10};
        eng::GameObject& o = engine().createObject("Shape" + std::to_string(i));
        o.transform().setPosition({20.0f * static_cast<float>(i), 3, 0});
        o.transform().setLocalScale(cases[i].scale);
        // Keeps round shapes from rolling and tall ones from tipping, either of which would change
        // the height that is measured.
        o.addComponent<eng::PhysicsBody>().freezeRotation = true;
        // The collider comes after the scale and the body, so its size has to be taken from the
        // scaled object.
        cases[i].add(o);
    }
    run(4);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        eng::GameObject* o = engine().find("Shape" + std::to_string(i));
        ASSERT_NE(o, nullptr);
        EXPECT_NEAR(o->transform().position().y, cases[i].restY, 0.03f);
    }
}

TEST_F(PhysicsTest, MovingTheTransformTeleportsTheBody) {
    ground();
    eng::GameObject& box = crate("Crate", {0, 0.5f, 0});
    run(1);
    // The body rests by now. The written pose has to reach it before the next step; if the body's
    // old pose were copied back instead, the crate would jump back to x = 0.
    box.transform().setPositionAndRotation({10, 3, -4}, eng::Quat::euler(0, 90, 0));
    engine().runFrame();
    // It fell from where it was put, not from where it had been.
    EXPECT_NEAR(box.transform().position().x, 10, 1e-3f);
    EXPECT_NEAR(box.transform().position().z, -4, 1e-3f);
    EXPECT_LT(box.transform().position().y, 3.0f);
    // One frame of falling costs about 5 cm from y = 3, so y above 2 shows that it started from
    // the new place without any old speed.
    EXPECT_GT(box.transform().position().y, 2.0f);
    run(3);
    expectNear(box.transform().position(), {10, 0.5f, -4}, 0.02f);
    EXPECT_NEAR(box.transform().eulerAngles().y, 90, 0.5f);
}

TEST_F(PhysicsTest, TheKinematicSwitchHoldsAMovingBodyStillAndReleasesIt) {
    ground();
    eng::GameObject& box = crate("Crate", {0, 0.5f, 0});
    auto& body = *box.getComponent<eng::PhysicsBody>();
    run(0.5);
    body.setVelocity({4, 0, 0});
    engine().runFrame();
    // Guards the next check: friction has slowed the crate for a frame, yet it must still be
    // moving, or stopping it would prove nothing.
    ASSERT_GT(body.velocity().x, 1.0f);

    body.setKinematic(true);
    // The speed is gone at once, before another step runs.
    EXPECT_EQ(body.velocity().length(), 0.0f);
    Vec3 held = box.transform().position();
    run(1);
    expectNear(box.transform().position(), held, 1e-5f);

    // Held in the air too: gravity does not move it.
    box.transform().setPosition({0, 4, 0});
    // The transform was written while the body was kinematic: the body takes over the new pose and
    // holds it.
    run(1);
    expectNear(box.transform().position(), {0, 4, 0}, 1e-5f);

    body.setKinematic(false);
    run(0.3);
    // 0.3 s of falling from rest is about 0.44 m, so the bound of 0.2 fails if the released body
    // stays held or asleep.
    EXPECT_LT(box.transform().position().y, 4.0f - 0.2f);
    run(3);
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.02f);
}

TEST_F(PhysicsTest, AKinematicFieldWrittenDirectlyTakesEffectAtTheNextStep) {
    eng::GameObject& box = crate("Crate", {0, 10, 0});
    auto& body = *box.getComponent<eng::PhysicsBody>();
    // Writes the field without calling setKinematic(), as a scene file would, so the world has to
    // notice the difference by itself when it steps.
    body.isKinematic = true;
    run(1);
    expectNear(box.transform().position(), {0, 10, 0}, 1e-5f);
    body.isKinematic = false;
    run(1);
    // A second of free fall covers about 4.9 m, from 10 to roughly 5.1. There is no ground in this
    // test.
    EXPECT_LT(box.transform().position().y, 6.0f);
}

TEST_F(PhysicsTest, AKinematicBodyMovedThroughItsTransformPushesBodies) {
    ground();
    eng::GameObject& pusher = engine().createObject("Pusher");
    pusher.transform().setPosition({-3, 0.5f, 0});
    pusher.addComponent<eng::PhysicsBody>().isKinematic = true;
    pusher.addComponent<eng::BoxCollider>();
    eng::GameObject& box = crate("Crate", {0, 0.5f, 0});
    run(0.5);
    // Forty moves of 0.1 m carry the pusher from x = -3 to x = 1. Its front face starts at -2.5,
    // meets the crate's side at -0.5 halfway through and ends at 1.5, so a crate left in place
    // would overlap it.
    for (int i = 0; i < 40; ++i) {
        Vec3 p = pusher.transform().position();
        pusher.transform().setPosition(p + Vec3{0.1f, 0, 0});
        engine().runFrame();
    }
    EXPECT_GT(box.transform().position().x, 0.5f);
}

TEST_F(PhysicsTest, GravityAndFreezeRotationFollowTheirFields) {
    eng::GameObject& floating = crate("Floating", {0, 10, 0});
    floating.getComponent<eng::PhysicsBody>()->useGravity = false;
    ground();
    // A box dropped on its edge turns over, unless its rotation is frozen.
    eng::GameObject& tipping = crate("Tipping", {5, 2, 0});
    // Tilted by 30 degrees about z, the crate lands on an edge; the frozen one lands the same way
    // and must keep its 30 degrees.
    tipping.transform().setRotation(eng::Quat::euler(0, 0, 30));
    eng::GameObject& frozen = crate("Frozen", {-5, 2, 0});
    frozen.transform().setRotation(eng::Quat::euler(0, 0, 30));
    frozen.getComponent<eng::PhysicsBody>()->freezeRotation = true;
    run(4);
    expectNear(floating.transform().position(), {0, 10, 0}, 1e-4f);
    EXPECT_NEAR(frozen.transform().eulerAngles().z, 30, 0.1f);
    float tipped = tipping.transform().eulerAngles().z;
    // The crate may fall back onto the face it started over or roll on to the next one, at 90. An
    // angle a little below zero reads as almost 360, which is why that counts as level as well.
    EXPECT_TRUE(std::fabs(tipped) < 1 || std::fabs(tipped - 360) < 1 || std::fabs(tipped - 90) < 1)
        << tipped;
}

TEST_F(PhysicsTest, TheWorldsGravityAndABodysVelocitiesAreReadAndWritten) {
    eng::GameObject& box = crate("Crate", {0, 10, 0});
    auto& body = *box.getComponent<eng::PhysicsBody>();
    // Gravity points sideways, so after a second the speed is 2 m/s along x and the height has not
    // changed, although there is no floor.
    world().setGravity({2, 0, 0});
    EXPECT_EQ(world().gravity(), (Vec3{2, 0, 0}));
    run(1);
    EXPECT_NEAR(body.velocity().x, 2, 0.01f);
    EXPECT_NEAR(box.transform().position().y, 10, 1e-4f);
    body.setAngularVelocity({0, 1.5f, 0});
    // Read back before any step has run: the write takes effect at once.
    EXPECT_EQ(body.angularVelocity(), (Vec3{0, 1.5f, 0}));
    run(1);
    // 1.5 rad/s for one second is about 85.9 degrees; the 3 degrees of tolerance allow for the way
    // steps add up.
    EXPECT_NEAR(box.transform().eulerAngles().y, 1.5f * eng::kRad2Deg, 3);
    // Outside the world a body has no velocity; back in, it starts at rest.
    box.setActive(false);
    EXPECT_EQ(body.velocity(), Vec3{});
    box.setActive(true);
    // The crate was moving at about 4 m/s when it was switched off; none of that comes back.
    EXPECT_EQ(body.velocity(), Vec3{});
    EXPECT_EQ(body.angularVelocity(), Vec3{});
}

TEST_F(PhysicsTest, ObjectsSwitchedOffLeaveTheWorldAndRejoinIt) {
    eng::GameObject& g = ground();
    eng::GameObject& box = crate("Crate", {0, 0.5f, 0});
    run(3);
    // The crate has to be asleep before it is switched off, so that its return also shows a
    // sleeping body coming back able to fall.
    ASSERT_TRUE(box.getComponent<eng::PhysicsBody>()->isSleeping());

    box.setActive(false);
    engine().runFrame();
    EXPECT_EQ(world().bodyCount(), 0u);
    EXPECT_EQ(world().colliderCount(), 1u);

    // The ground goes away while the box is off; the box then falls when it is back.
    g.setActive(false);
    box.setActive(true);
    // Falling for a second from 0.5 ends near -4.4. A contact with the absent ground kept from
    // before would hold the crate up.
    run(1);
    EXPECT_EQ(world().bodyCount(), 1u);
    EXPECT_LT(box.transform().position().y, -2.0f);

    // A sleeping box wakes and falls when the ground under it is switched off.
    g.setActive(true);
    box.transform().setPosition({0, 0.5f, 0});
    // The crate is still falling when it is set back on the ground, so its speed is cleared, or it
    // would hit the floor hard and settle later.
    box.getComponent<eng::PhysicsBody>()->setVelocity({});
    run(3);
    ASSERT_TRUE(box.getComponent<eng::PhysicsBody>()->isSleeping());
    // A sleeping body is not moved by the step, so unless the removal of its support wakes it, the
    // crate would hang in the air.
    g.setActive(false);
    run(1);
    EXPECT_LT(box.transform().position().y, -2.0f);
}

TEST_F(PhysicsTest, ADisabledBodyComponentLeavesItsCollidersStatic) {
    ground();
    eng::GameObject& box = crate("Crate", {0, 3, 0});
    auto& body = *box.getComponent<eng::PhysicsBody>();
    // Only the component is disabled. The object stays active and its box stays in the world, now
    // fixed at y = 3 and without an attached body.
    body.setEnabled(false);
    run(1);
    EXPECT_NEAR(box.transform().position().y, 3, 1e-5f);
    EXPECT_EQ(box.getComponent<eng::BoxCollider>()->attachedBody(), nullptr);
    body.setEnabled(true);
    run(2);
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.02f);
    EXPECT_EQ(box.getComponent<eng::BoxCollider>()->attachedBody(), &body);
}

TEST_F(PhysicsTest, ChildCollidersBelongToTheBodyAbove) {
    ground();
    eng::GameObject& cart = engine().createObject("Cart");
    cart.transform().setPosition({0, 3, 0});
    cart.addComponent<eng::PhysicsBody>().mass = 10;
    // Each leg reaches from 1 m below the cart's origin up to it (centre -0.5, height 1). At rest
    // the origin is therefore at y = 1 and the leg centres are at 0.5.
    for (float x : {-1.0f, 1.0f}) {
        eng::GameObject& leg = engine().createObject(x < 0 ? "LeftLeg" : "RightLeg", &cart);
        leg.transform().setLocalPosition({x, -0.5f, 0});
        leg.addComponent<eng::BoxCollider>().size = {0.2f, 1, 0.2f};
    }
    run(3);
    // Resting on both legs: the cart's origin sits a metre above the ground, level.
    EXPECT_NEAR(cart.transform().position().y, 1.0f, 0.03f);
    EXPECT_NEAR(eng::Quat::angle(cart.transform().rotation(), eng::Quat::identity()), 0, 1);
    EXPECT_NEAR(engine().find("LeftLeg")->transform().position().y, 0.5f, 0.03f);
    // The legs are shapes of the cart's body and do not count as bodies themselves.
    EXPECT_EQ(world().bodyCount(), 1u);
}

TEST_F(PhysicsTest, CollisionEnterCarriesTheOtherObjectsNameOncePerStartOfContact) {
    eng::GameObject& road = ground("road");
    auto& roadLog = road.addComponent<ContactLog>();
    eng::GameObject& box = crate("Cargo", {0, 2, 0});
    auto& boxLog = box.addComponent<ContactLog>();
    run(3);
    // The crate rests on the road for most of the 3 s, in contact at each step, yet one entry is
    // logged: the start is reported, not the lasting contact. The road hears of it too, although
    // it has no body.
    EXPECT_EQ(boxLog.collisions, std::vector<std::string>{"road"});
    EXPECT_EQ(roadLog.collisions, std::vector<std::string>{"Cargo"});
    ASSERT_EQ(boxLog.colliders.size(), 1u);
    // Each side is given the other's collider, not its own.
    EXPECT_EQ(boxLog.colliders[0].get(), road.getComponent<eng::Collider>());

    // Lifted off and dropped again: a second start of contact.
    box.transform().setPosition({0, 2, 0});
    run(3);
    EXPECT_EQ(boxLog.collisions, (std::vector<std::string>{"road", "road"}));
    EXPECT_TRUE(boxLog.triggers.empty());
}

TEST_F(PhysicsTest, CollisionEnterNamesTheChildColliderThatTouched) {
    eng::GameObject& road = ground("road");
    auto& roadLog = road.addComponent<ContactLog>();
    eng::GameObject& cart = engine().createObject("Cart");
    cart.transform().setPosition({0, 3, 0});
    cart.transform().setRotation(eng::Quat::euler(0, 0, 20)); // the right leg lands first
    auto& cartLog = cart.addComponent<ContactLog>();
    cart.addComponent<eng::PhysicsBody>().freezeRotation = true;
    cart.addComponent<eng::BoxCollider>().size = {3, 0.2f, 1};
    eng::GameObject& leg = engine().createObject("Leg", &cart);
    // At a tilt of 20 degrees the leg's foot lies about 1.4 m below the cart's origin, the low end
    // of the plate only about 0.6 m. With the rotation frozen the leg stays the part that touches.
    leg.transform().setLocalPosition({1.4f, -1, 0});
    leg.addComponent<eng::BoxCollider>().size = {0.2f, 2, 0.2f};
    auto& legLog = leg.addComponent<ContactLog>();
    run(3);
    // front() on an empty vector is undefined, so the test stops here if nothing was logged.
    ASSERT_FALSE(roadLog.collisions.empty());
    EXPECT_EQ(roadLog.collisions.front(), "Leg");
    EXPECT_EQ(roadLog.colliders.front().get(), leg.getComponent<eng::Collider>());
    // The leg's own object and the body's object both hear of it.
    EXPECT_EQ(legLog.collisions.front(), "road");
    EXPECT_EQ(cartLog.collisions.front(), "road");
}

TEST_F(PhysicsTest, StaticAndKinematicCollidersNeverCollideWithEachOther) {
    eng::GameObject& road = ground("road");
    auto& roadLog = road.addComponent<ContactLog>();
    eng::GameObject& wall = engine().createObject("Wall");
    // The wall's bottom is at -0.1, so it overlaps the road by 10 cm, and so does the lift. The
    // absence of a report thus comes from the kinds of object and not from a gap between them.
    wall.transform().setPosition({0, 0.4f, 0});
    wall.addComponent<eng::BoxCollider>();
    eng::GameObject& lift = engine().createObject("Lift");
    lift.transform().setPosition({3, 0.4f, 0});
    lift.addComponent<eng::PhysicsBody>().isKinematic = true;
    lift.addComponent<eng::BoxCollider>();
    run(1);
    EXPECT_TRUE(roadLog.collisions.empty());
}

// A box slides along x at 5 m/s through a trigger 2 m wide at x = 10.
class TriggerTest : public PhysicsTest {
protected:
    void SetUp() override {
        // The base fixture is set up before engine() is used.
        PhysicsTest::SetUp();
        eng::GameObject& zone = engine().createObject("Zone");
        zone.transform().setPosition({10, 0, 0});
        auto& box = zone.addComponent<eng::BoxCollider>();
        box.size = {2, 4, 4};
        box.isTrigger = true;
        log = &zone.addComponent<ContactLog>();
        mover = &crate("Mover", {0, 0, 0});
        // Without gravity or rotation the mover keeps its height and heading, so its place follows
        // from speed and time alone.
        mover->getComponent<eng::PhysicsBody>()->useGravity = false;
        mover->getComponent<eng::PhysicsBody>()->freezeRotation = true;
        // Brings both objects into the world before a test pushes the mover. At x = 0 it is far
        // from the zone, which reaches from 9 to 11, so the log is still empty.
        engine().runFrame();
    }
    // Sets the speed, it does not add to it: push(-5) after push(5) turns the mover round.
    void push(float vx) { mover->getComponent<eng::PhysicsBody>()->setVelocity({vx, 0, 0}); }
    ContactLog* log = nullptr;
    // Borrowed from the engine, like log, and left dangling once a handler has destroyed the
    // mover; look it up by name after that.
    eng::GameObject* mover = nullptr;
};

TEST_F(TriggerTest, FiresOnceWhenABoxDrivesThroughIt) {
    push(5);
    run(4); // from x = 0 to x = 20, through the zone
    // At 5 m/s the mover advances 0.1 m per step and overlaps the zone from x = 8.5 to 11.5, about
    // thirty steps in a row that must give one entry.
    EXPECT_GT(mover->transform().position().x, 15);
    EXPECT_EQ(log->triggers, std::vector<std::string>{"Mover"});
    ASSERT_EQ(log->colliders.size(), 1u);
    EXPECT_EQ(log->colliders[0].get(), mover->getComponent<eng::Collider>());
    // The trigger does not push.
    EXPECT_NEAR(mover->getComponent<eng::PhysicsBody>()->velocity().x, 5, 1e-3f);
    EXPECT_TRUE(log->collisions.empty());
}

TEST_F(TriggerTest, FiresAgainAfterLeavingAndEnteringAgain) {
    push(5);
    run(4);
    push(-5);
    run(4); // back through it
    EXPECT_EQ(log->triggers, (std::vector<std::string>{"Mover", "Mover"}));
}

TEST_F(TriggerTest, NoStepAndNoEventWhileTheTimeScaleIsZero) {
    eng::Time::setTimeScale(0);
    // The overlap exists from here on, but it takes a step to find it, and with the time scale at
    // zero the frames run without one.
    mover->transform().setPosition({10, 0, 0}); // right inside
    run(1);
    EXPECT_TRUE(log->triggers.empty());
    std::uint64_t steps = world().stepCount();
    run(1);
    EXPECT_EQ(world().stepCount(), steps);

    eng::Time::setTimeScale(1);
    // A single frame at normal speed is enough to report the overlap that was set up while time
    // stood still.
    engine().runFrame();
    EXPECT_EQ(log->triggers, std::vector<std::string>{"Mover"});
    run(1); // resting inside: no more
    EXPECT_EQ(log->triggers.size(), 1u);
}

TEST_F(TriggerTest, ATriggerSwitchedOffAndOnAroundABodyFiresAgain) {
    mover->transform().setPosition({10, 0, 0});
    engine().runFrame();
    ASSERT_EQ(log->triggers.size(), 1u);
    log->gameObject().setActive(false);
    // This frame lets the world see the zone gone. The pair is then forgotten, and the overlap
    // found after switching the zone on counts as a new start.
    engine().runFrame();
    log->gameObject().setActive(true);
    engine().runFrame();
    EXPECT_EQ(log->triggers.size(), 2u);
}

TEST_F(TriggerTest, StaticCollidersDoNotEnterStaticTriggers) {
    eng::GameObject& post = engine().createObject("Post");
    // The post stands inside the zone while the mover waits at x = 0, so an entry in the log could
    // come only from the post.
    post.transform().setPosition({10, 0, 1});
    post.addComponent<eng::BoxCollider>();
    run(1);
    EXPECT_TRUE(log->triggers.empty());
}

TEST_F(TriggerTest, AKinematicBodyEntersATrigger) {
    mover->getComponent<eng::PhysicsBody>()->setKinematic(true);
    mover->transform().setPosition({10, 0, 0});
    engine().runFrame();
    EXPECT_EQ(log->triggers, std::vector<std::string>{"Mover"});
    // Switching the body kinematic and back while inside is no new entry.
    mover->getComponent<eng::PhysicsBody>()->setKinematic(false);
    // Half a second of steps after each switch gives the world time to report a false entry before
    // the count is read.
    run(0.5);
    mover->getComponent<eng::PhysicsBody>()->setKinematic(true);
    run(0.5);
    EXPECT_EQ(log->triggers.size(), 1u);
}

TEST_F(TriggerTest, AHandlerMayDestroyWhatEnteredAtOnce) {
    class Destroyer : public eng::Component {
    public:
        void onTriggerEnter(eng::Collider& other) override {
            // The collider, its object and its body are gone when this returns, while the world is
            // still handing out the events of the step.
            eng::destroyImmediate(other.gameObject());
        }
    };
    log->gameObject().addComponent<Destroyer>();
    push(5);
    run(4);
    EXPECT_EQ(engine().find("Mover"), nullptr);
    // The mover is gone inside the zone; neither a repeated entry nor a leftover body may remain.
    EXPECT_EQ(log->triggers.size(), 1u);
    EXPECT_EQ(world().bodyCount(), 0u);
}

TEST_F(TriggerTest, ATriggerOnAMovingBodyFollowsIt) {
    eng::GameObject& sensor = engine().createObject("Sensor", mover);
    auto& s = sensor.addComponent<eng::SphereCollider>();
    s.isTrigger = true;
    // The post's near side is at z = 1.1. The mover's box ends at 0.5 and passes it, while the
    // sensor reaches out to 1.5 and touches it.
    s.radius = 1.5f;
    auto& sensorLog = sensor.addComponent<ContactLog>();
    // Beside the path: the body's box passes it, the wider sensor sweeps over it.
    eng::GameObject& post = engine().createObject("Post");
    post.transform().setPosition({6, 0, 1.6f});
    post.addComponent<eng::BoxCollider>();
    push(5);
    // Takes the mover to x = 6, beside the post. The sensor's front is then at 7.5, still short of
    // the zone at 9.
    run(1.2);
    // It met the static post while riding on the body, never the body's own collider.
    EXPECT_EQ(sensorLog.triggers, std::vector<std::string>{"Post"});
    run(0.8);
    // Two triggers meeting: each hears of the other.
    EXPECT_EQ(sensorLog.triggers, (std::vector<std::string>{"Post", "Zone"}));
    // The sensor reaches the zone when the mover is at x = 7.5, the mover's own box at x = 8.5,
    // which gives this order.
    EXPECT_EQ(log->triggers, (std::vector<std::string>{"Sensor", "Mover"}));
}

} // namespace
