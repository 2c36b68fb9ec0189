// The world's step skips the bodies that sleep: it must move every body exactly as
// Bullet's own step does. Two Bullet worlds get the same scene (boxes that fall asleep
// in piles, a box thrown into a sleeping pile, a kinematic slab pushed into a sleeping
// stack) and are compared bit for bit after every step. Through the engine: a body
// woken after a long sleep has its poses written back.
#include "EngineTestSupport.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorldImpl.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using eng::detail::BodyRec;

// Bullet's world with the engine's one other change (no predicted pose for sleeping bodies).
class ReferenceWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

protected:
    void predictUnconstraintMotion(btScalar timeStep) override {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            if (!body->isStaticOrKinematicObject() && body->isActive()) {
                body->applyDamping(timeStep);
                body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
            }
        }
    }
};

struct Scene {
    btBoxShape cube{btVector3(0.5f, 0.5f, 0.5f)};
    btBoxShape floor{btVector3(20, 0.5f, 20)};
    btBoxShape slabShape{btVector3(0.5f, 1.5f, 2)};
    btCollisionObject ground;
    std::vector<std::unique_ptr<BodyRec>> recs; // each body's user pointer, as in the engine
    std::vector<std::unique_ptr<btRigidBody>> boxes;
    std::unique_ptr<btRigidBody> slab;

    btRigidBody& add(btDiscreteDynamicsWorld& world, btCollisionShape& shape, btVector3 at,
                     btScalar mass) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) {
            shape.calculateLocalInertia(mass, inertia);
        }
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &shape, inertia);
        info.m_friction = eng::detail::kFriction;
        info.m_linearSleepingThreshold = 0.1f;
        info.m_angularSleepingThreshold = 0.1f;
        info.m_startWorldTransform.setOrigin(at);
        auto body = std::make_unique<btRigidBody>(info);
        recs.push_back(std::make_unique<BodyRec>());
        body->setUserPointer(static_cast<eng::detail::Owner*>(recs.back().get()));
        btRigidBody& b = *body;
        if (mass > 0) {
            world.addRigidBody(&b, eng::detail::kGroupDynamic, eng::detail::kMaskDynamic);
            boxes.push_back(std::move(body));
        } else {
            b.setCollisionFlags(b.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            b.forceActivationState(DISABLE_DEACTIVATION);
            world.addRigidBody(&b, eng::detail::kGroupKinematic, eng::detail::kMaskKinematic);
            slab = std::move(body);
        }
        return b;
    }

    void build(btDiscreteDynamicsWorld& world) {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false);
        ground.setCollisionShape(&floor);
        ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        ground.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        ground.forceActivationState(ISLAND_SLEEPING);
        ground.setFriction(eng::detail::kFriction);
        world.addCollisionObject(&ground, eng::detail::kGroupStatic, eng::detail::kMaskStatic);
        for (int i = 0; i < 9; ++i) { // a pile: nine boxes side by side, one island
            add(world, cube, btVector3(1.0f * (i % 3), 0.52f, 1.0f * (i / 3)), 20);
        }
        for (int i = 0; i < 3; ++i) { // a stack
            add(world, cube, btVector3(-8, 0.52f + 1.02f * i, 0), 20);
        }
        add(world, cube, btVector3(8, 0.52f, 1), 20); // thrown into the pile later
        add(world, slabShape, btVector3(-8, 1.5f, 6), 0);
    }

    // A box made kinematic for a while and set against the settling pile (as the engine
    // does it: out of the world and back), a box thrown as the engine throws one (a
    // velocity, then awake), and the slab pushed along z into the stack.
    void drive(btDiscreteDynamicsWorld& world, int step) {
        if (step == 20 || step == 60) {
            const bool kinematic = step == 20;
            btRigidBody& b = *boxes.back();
            world.removeRigidBody(&b);
            btVector3 inertia(0, 0, 0);
            cube.calculateLocalInertia(20, inertia);
            b.setMassProps(kinematic ? 0 : 20, kinematic ? btVector3(0, 0, 0) : inertia);
            if (kinematic) {
                b.setCollisionFlags(b.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            } else {
                b.setCollisionFlags(b.getCollisionFlags() &
                                    ~btCollisionObject::CF_KINEMATIC_OBJECT);
            }
            b.setLinearVelocity(btVector3(0, 0, 0));
            b.setAngularVelocity(btVector3(0, 0, 0));
            b.forceActivationState(kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
            const btTransform at(btQuaternion::getIdentity(),
                                 btVector3(kinematic ? 3.0f : 8.0f, 0.52f, 1));
            b.setWorldTransform(at);
            b.setInterpolationWorldTransform(at);
            world.addRigidBody(
                &b, kinematic ? eng::detail::kGroupKinematic : eng::detail::kGroupDynamic,
                kinematic ? eng::detail::kMaskKinematic : eng::detail::kMaskDynamic);
            // The pile's box beside it rejoins after it: the kinematic box comes first in
            // their contact.
            world.removeRigidBody(boxes[5].get());
            world.addRigidBody(boxes[5].get(), eng::detail::kGroupDynamic,
                               eng::detail::kMaskDynamic);
        }
        if (step == 300) {
            boxes.back()->setLinearVelocity(btVector3(-14, 0.5f, 0));
            boxes.back()->activate();
        }
        if (step >= 400 && step < 480) {
            btTransform t = slab->getWorldTransform();
            t.setOrigin(t.getOrigin() + btVector3(0, 0, -0.05f));
            slab->setWorldTransform(t);
        }
    }
};

template <class T> bool sameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

bool sameState(const btRigidBody& a, const btRigidBody& b) {
    return sameBits(a.getWorldTransform().getOrigin(), b.getWorldTransform().getOrigin()) &&
           sameBits(a.getWorldTransform().getBasis(), b.getWorldTransform().getBasis()) &&
           sameBits(a.getLinearVelocity(), b.getLinearVelocity()) &&
           sameBits(a.getAngularVelocity(), b.getAngularVelocity()) &&
           a.getActivationState() == b.getActivationState() &&
           a.getDeactivationTime() == b.getDeactivationTime();
}

TEST(PhysicsSleepTest, TheStepMovesEveryBodyExactlyAsBulletsOwnStep) {
    btDefaultCollisionConfiguration config{eng::detail::collisionPools()};
    eng::detail::ContactDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    eng::detail::IslandSolver solver;
    eng::detail::DynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btCollisionDispatcher refDispatcher{&config};
    btDbvtBroadphase refBroadphase;
    btSequentialImpulseConstraintSolver refSolver;
    ReferenceWorld ref{&refDispatcher, &refBroadphase, &refSolver, &config};
    Scene ours, theirs;
    ours.build(world);
    theirs.build(ref);

    int asleepSteps = 0, listedSteps = 0;
    bool pileWoke = false, stackWoke = false;
    for (int step = 0; step < 900; ++step) {
        ours.drive(world, step);
        theirs.drive(ref, step);
        world.stepSimulation(0.02f, 0, 0.02f);
        ref.stepSimulation(0.02f, 0, 0.02f);
        for (std::size_t i = 0; i < ours.boxes.size(); ++i) {
            ASSERT_TRUE(sameState(*ours.boxes[i], *theirs.boxes[i]))
                << "box " << i << " differs after step " << step;
        }
        bool allAsleep = std::none_of(ours.boxes.begin(), ours.boxes.end(),
                                      [](const auto& b) { return b->isActive(); });
        asleepSteps += allAsleep;
        pileWoke = pileWoke || (step > 300 && ours.boxes[0]->isActive());
        stackWoke = stackWoke || (step > 400 && ours.boxes[9]->isActive());

        // The contacts worth a look: every manifold with a point and a side awake.
        if (world.contactsListed()) {
            ++listedSteps;
            const auto& listed = dispatcher.awakeManifolds();
            for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
                btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
                if (manifold->getNumContacts() > 0 &&
                    (manifold->getBody0()->isActive() || manifold->getBody1()->isActive())) {
                    ASSERT_NE(std::find(listed.begin(), listed.end(), manifold), listed.end())
                        << "a manifold with a side awake is missing after step " << step;
                }
            }
        }
    }
    EXPECT_GT(asleepSteps, 50) << "the scene must sleep for a while";
    EXPECT_TRUE(pileWoke) << "the thrown box wakes the pile";
    EXPECT_TRUE(stackWoke) << "the slab wakes the stack";
    EXPECT_GT(listedSteps, 600);

    for (int i = world.getNumCollisionObjects() - 1; i >= 0; --i) {
        world.removeCollisionObject(world.getCollisionObjectArray()[i]);
        ref.removeCollisionObject(ref.getCollisionObjectArray()[i]);
    }
}

class HitLog : public eng::Component {
public:
    std::vector<std::string> hits;
    void onCollisionEnter(const eng::Collision& c) override { hits.push_back(c.otherName); }
};

class PhysicsSleepEngineTest : public enginetest::EngineTest {
protected:
    void run(int frames) {
        for (int i = 0; i < frames; ++i) {
            engine().runFrame();
        }
    }
};

// The sleeping box is woken by the box that hits it (its island), not by the engine:
// it still moves, its transform follows it and the hit is reported once; woken again
// where it rests, it reports no new contact.
TEST_F(PhysicsSleepEngineTest, ABoxHitAfterALongSleepMovesAndItsTransformFollows) {
    eng::GameObject& ground = engine().createObject("Ground");
    ground.transform().setPosition({0, -0.5f, 0});
    ground.addComponent<eng::BoxCollider>().size = {60, 1, 60};
    auto box = [&](const char* name, float x) -> eng::PhysicsBody& {
        eng::GameObject& go = engine().createObject(name);
        go.transform().setPosition({x, 0.5f, 0});
        go.addComponent<eng::BoxCollider>();
        return go.addComponent<eng::PhysicsBody>();
    };
    eng::PhysicsBody& sleeper = box("Sleeper", 0);
    eng::PhysicsBody& thrown = box("Thrown", 1.5f);
    auto& log = sleeper.gameObject().addComponent<HitLog>();
    run(100); // ten seconds
    ASSERT_TRUE(sleeper.isSleeping());
    ASSERT_TRUE(thrown.isSleeping());
    const eng::Transform& t = sleeper.gameObject().transform();
    const float start = t.position().x;

    thrown.setVelocity({-8, 0, 0});
    bool moving = false;
    for (int i = 0; i < 20 && !moving; ++i) {
        float before = t.position().x;
        run(1);
        moving = t.position().x < before - 1e-3f;
    }
    ASSERT_TRUE(moving) << "the hit box is pushed along";
    run(30);
    EXPECT_LT(t.position().x, start - 0.5f);
    EXPECT_NEAR(t.position().x,
                static_cast<float>(sleeper.bulletBody()->getWorldTransform().getOrigin().x()),
                1e-4f);
    EXPECT_EQ(std::count(log.hits.begin(), log.hits.end(), "Thrown"), 1);

    // Asleep again on the ground, then woken: still on the ground, so no new hit.
    run(100);
    ASSERT_TRUE(sleeper.isSleeping());
    const auto hits = log.hits;
    sleeper.wakeUp();
    run(5);
    EXPECT_FALSE(sleeper.isSleeping());
    EXPECT_EQ(log.hits, hits);
}

} // namespace
