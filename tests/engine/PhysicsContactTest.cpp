// Collision-enter once per start of contact, whatever happens to a pair while it
// touches: its bodies fall asleep and wake, slide, leave the world and come back;
// what leaves reorders Bullet's pair and contact lists; and in worlds where no body
// ever sleeps, or only some do.
#include "EngineTestSupport.h"
#include "engine/physics/Physics.h"

#include <btBulletDynamicsCommon.h>
#include <cmath>
#include <map>

namespace {

// Counts the collisions its object hears of, by the other object's name.
class EnterCount : public eng::Component {
public:
    std::map<std::string, int> enters;
    int total = 0;
    void onCollisionEnter(const eng::Collision& c) override {
        ++enters[c.otherName];
        ++total;
    }
};

class PhysicsContactTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        enginetest::EngineTest::SetUp();
        eng::GameObject& g = engine().createObject("road");
        g.transform().setPosition({0, -0.5f, 0});
        g.addComponent<eng::BoxCollider>().size = {200, 1, 200};
        road = &g.addComponent<EnterCount>();
    }
    // A 1 m crate whose bottom face starts 0.1 m above the road.
    eng::GameObject& crate(const std::string& name, float x, float z = 0) {
        eng::GameObject& c = engine().createObject(name);
        c.transform().setPosition({x, 0.6f, z});
        c.addComponent<eng::PhysicsBody>().mass = 5;
        c.addComponent<eng::BoxCollider>();
        c.addComponent<EnterCount>();
        return c;
    }
    static EnterCount& log(eng::GameObject& go) { return *go.getComponent<EnterCount>(); }
    static eng::PhysicsBody& body(eng::GameObject& go) {
        return *go.getComponent<eng::PhysicsBody>();
    }
    // Simulated every step from now on, never asleep.
    void keepAwake(eng::GameObject& go) {
        engine().physics().sync();
        body(go).bulletBody()->forceActivationState(DISABLE_DEACTIVATION);
    }
    void run(double seconds) {
        const int frames = static_cast<int>(std::lround(seconds / engine().config().dt));
        for (int i = 0; i < frames; ++i) {
            engine().runFrame();
        }
    }
    // Lifted 2 m and dropped where it stands.
    static void lift(eng::GameObject& go) {
        eng::Vec3 p = go.transform().position();
        go.transform().setPosition({p.x, p.y + 2, p.z});
    }
    EnterCount* road = nullptr;
};

TEST_F(PhysicsContactTest, AContactKeptThroughSleepWakeAndSlidingBeginsOnce) {
    eng::GameObject& a = crate("A", 0);
    eng::GameObject& b = crate("B", 20); // asleep all along
    run(3);
    ASSERT_TRUE(body(b).isSleeping());
    ASSERT_TRUE(body(a).isSleeping());
    EXPECT_EQ(log(a).enters, (std::map<std::string, int>{{"road", 1}}));
    EXPECT_EQ(road->enters, (std::map<std::string, int>{{"A", 1}, {"B", 1}}));

    body(a).wakeUp(); // awake again, still on the road
    run(0.2);
    body(a).setVelocity({4, 0, 0}); // slides along it
    run(3);
    ASSERT_TRUE(body(a).isSleeping());
    EXPECT_GT(a.transform().position().x, 0.5f);
    EXPECT_EQ(log(a).total, 1);
    EXPECT_EQ(road->enters, (std::map<std::string, int>{{"A", 1}, {"B", 1}}));

    // Lifted while asleep: the contact ends, and the landing is a new one.
    lift(a);
    run(3);
    EXPECT_EQ(log(a).enters, (std::map<std::string, int>{{"road", 2}}));
    EXPECT_EQ(road->enters, (std::map<std::string, int>{{"A", 2}, {"B", 1}}));

    // Out of the world and back between two steps, awake: the step finds the pair as the
    // last one did, but the contact began again.
    keepAwake(a);
    run(0.5);
    a.setActive(false);
    a.setActive(true);
    run(0.5);
    EXPECT_EQ(log(a).enters, (std::map<std::string, int>{{"road", 3}}));
}

// Bodies leaving the world mid-contact, asleep or awake, take their pairs with them; the
// pairs that stay are not begun again, whatever order Bullet's lists are left in.
class LeavingMidContact : public PhysicsContactTest, public ::testing::WithParamInterface<bool> {};

TEST_P(LeavingMidContact, LeavesTheOtherPairsAlone) {
    {
        const bool awake = GetParam();
        std::vector<eng::GameObject*> crates;
        for (int i = 0; i < 8; ++i) {
            crates.push_back(&crate("C" + std::to_string(i), 3.0f * static_cast<float>(i)));
            if (awake) {
                keepAwake(*crates.back());
            }
        }
        run(3);
        ASSERT_EQ(road->total, 8);
        ASSERT_EQ(body(*crates[3]).isSleeping(), !awake);

        // Out and back in: its landing again is its second start of contact.
        crates[3]->setActive(false);
        run(0.5);
        crates[3]->setActive(true);
        run(0.5);
        EXPECT_EQ(log(*crates[3]).enters, (std::map<std::string, int>{{"road", 2}}));
        // Out and in again between two steps, on the road all along: it left the world, so
        // its contact begins again.
        crates[2]->setActive(false);
        crates[2]->setActive(true);
        run(0.5);
        EXPECT_EQ(log(*crates[2]).enters, (std::map<std::string, int>{{"road", 2}}));

        // The first, the last and one in the middle go; one lands in the same step.
        engine().destroyImmediate(*crates[0]);
        engine().destroyImmediate(*crates[7]);
        crates[5]->setActive(false);
        lift(*crates[6]);
        run(2);
        EXPECT_EQ(log(*crates[6]).enters, (std::map<std::string, int>{{"road", 2}}));
        for (int i : {1, 4}) {
            SCOPED_TRACE(crates[static_cast<std::size_t>(i)]->name());
            EXPECT_EQ(log(*crates[static_cast<std::size_t>(i)]).total, 1);
        }
        EXPECT_EQ(road->enters["C2"], 2);
        EXPECT_EQ(road->enters["C3"], 2);
        EXPECT_EQ(road->enters["C6"], 2);
        EXPECT_EQ(road->total, 11);

        // What stays is still followed: every crate left lands once more.
        for (int i : {1, 2, 3, 4, 6}) {
            lift(*crates[static_cast<std::size_t>(i)]);
        }
        run(2);
        EXPECT_EQ(road->total, 16);
        for (int i : {1, 4}) {
            EXPECT_EQ(log(*crates[static_cast<std::size_t>(i)]).total, 2);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(PhysicsContactTest, LeavingMidContact, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "KeptAwake" : "Asleep"; });

// Crates that never sleep beside one that does: the pairs between them begin once, the
// sleeper's own contact with the road is not begun again when it is woken by a hit, and
// the awake pairs keep ending and beginning as the crates bounce.
TEST_F(PhysicsContactTest, NeverSleepingBodiesMeetASleeperOnce) {
    eng::GameObject& sleeper = crate("Sleeper", 0);
    eng::GameObject& pusher = crate("Pusher", -2.5f);
    eng::GameObject& other = crate("Other", 10);
    keepAwake(pusher);
    keepAwake(other);
    run(3);
    ASSERT_TRUE(body(sleeper).isSleeping());
    ASSERT_FALSE(body(pusher).isSleeping());
    EXPECT_EQ(road->total, 3);

    body(pusher).setVelocity({7, 0, 0}); // into the sleeper
    run(0.5);
    EXPECT_FALSE(body(sleeper).isSleeping());
    EXPECT_EQ(log(pusher).enters, (std::map<std::string, int>{{"Sleeper", 1}, {"road", 1}}));
    EXPECT_EQ(log(sleeper).enters, (std::map<std::string, int>{{"Pusher", 1}, {"road", 1}}));
    run(3);
    EXPECT_EQ(log(sleeper).enters["road"], 1);
    EXPECT_EQ(log(sleeper).enters["Pusher"], log(pusher).enters["Sleeper"]);
    EXPECT_EQ(road->enters["Sleeper"], 1);

    // With every body awake the contacts are followed all the same.
    keepAwake(sleeper);
    lift(other);
    run(2);
    EXPECT_EQ(log(other).enters, (std::map<std::string, int>{{"road", 2}}));
    lift(other);
    lift(sleeper);
    run(2);
    EXPECT_EQ(log(other).enters["road"], 3);
    EXPECT_EQ(log(sleeper).enters["road"], 2);
    EXPECT_EQ(road->enters["Pusher"], 1);
}

} // namespace
