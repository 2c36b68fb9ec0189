// The dynamics world's step over the bodies that are not resting, the dispatcher that
// notes the contacts worth a look and the solver that tells when an island woke.
#include "engine/physics/PhysicsWorldImpl.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace eng::detail {

namespace {

BodyRec& recOf(const btCollisionObject& o) {
    return *static_cast<BodyRec*>(static_cast<Owner*>(o.getUserPointer()));
}

// Exactly +0 on every axis: what Bullet writes into a sleeping body's velocities.
[[maybe_unused]] bool isZero(const btVector3& v) {
    for (int i = 0; i < 3; ++i) {
        if (v[i] != 0 || std::signbit(v[i])) {
            return false;
        }
    }
    return true;
}

// Still, with nothing pushing it: every per-body pass of a Bullet step leaves a sleeping
// body so. Bullet's own step and the engine keep it so (whatever gives a body a velocity
// or a force wakes it); the step relies on it without reading it.
[[maybe_unused]] bool still(const btRigidBody& b) {
    return b.getHitFraction() == 1 && isZero(b.getLinearVelocity()) &&
           isZero(b.getAngularVelocity()) && isZero(b.getTotalForce()) &&
           isZero(b.getTotalTorque());
}

// What Bullet's own bounds pass would update.
[[maybe_unused]] std::size_t countActive(const btAlignedObjectArray<btCollisionObject*>& objects) {
    std::size_t n = 0;
    for (int i = 0; i < objects.size(); ++i) {
        n += objects[i]->isActive();
    }
    return n;
}

} // namespace

ContactDispatcher::ContactDispatcher(btCollisionConfiguration* config)
    : btCollisionDispatcher(config) {
    setNearCallback(&ContactDispatcher::nearCallback);
}

void ContactDispatcher::nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                     const btDispatcherInfo& info) {
    const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (a->getActivationState() == ISLAND_SLEEPING && b->getActivationState() == ISLAND_SLEEPING) {
        return; // neither is active: Bullet's callback would skip the pair
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
    if (!pair.m_algorithm) {
        return;
    }
    auto& self = static_cast<ContactDispatcher&>(dispatcher);
    self.found_.resize(0);
    pair.m_algorithm->getAllContactManifolds(self.found_);
    for (int i = 0; i < self.found_.size(); ++i) {
        self.awake_.push_back(self.found_[i]);
    }
}

btScalar IslandSolver::solveGroup(btCollisionObject** bodies, int numBodies,
                                  btPersistentManifold** manifolds, int numManifolds,
                                  btTypedConstraint** constraints, int numConstraints,
                                  const btContactSolverInfo& info, btIDebugDraw* debugDrawer,
                                  btDispatcher* dispatcher) {
    for (int i = 0; i < numBodies; ++i) {
        const btRigidBody* rb = btRigidBody::upcast(bodies[i]);
        if (!rb) {
            solvedResting = true;
        } else if (BodyRec& rec = recOf(*rb); !rec.listed) {
            rec.listed = true; // for the rest of the step: the solver gave it a velocity
            solvedResting = true;
        }
    }
    return btSequentialImpulseConstraintSolver::solveGroup(
        bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info, debugDrawer,
        dispatcher);
}

DynamicsWorld::DynamicsWorld(ContactDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                             IslandSolver* solver, btCollisionConfiguration* config)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config), dispatcher_(*dispatcher),
      solver_(*solver) {}

void DynamicsWorld::reserve(std::size_t objects, std::size_t bodies) {
    const int n = static_cast<int>(bodies);
    all_.reserve(n);
    listed_.reserve(n);
    stillListed_.reserve(bodies);
    others_.reserve(objects);
    updates_.reserve(objects);
}

// The bodies of `all_` that are not asleep, in Bullet's order, become the world's
// body list for the step; listed again, the list keeps the bodies it had and takes
// those the solver marked.
void DynamicsWorld::listBodies(bool again) {
    listed_.resize(0);
    stillListed_.clear();
    // With sleep switched off (or a debug drawer that may switch it off) every body counts.
    const bool sleeps = !gDisableDeactivation && gDeactivationTime != 0 && !getDebugDrawer();
    for (int i = 0; i < all_.size(); ++i) {
        btRigidBody* b = all_[i];
        if (sleeps && b->getActivationState() == ISLAND_SLEEPING && !(again && recOf(*b).listed)) {
            assert(still(*b));
            continue;
        }
        listed_.push_back(b);
        recOf(*b).listed = true;
        if (!b->isActive()) {
            stillListed_.push_back(b);
        }
    }
    m_nonStaticRigidBodies = listed_;
}

void DynamicsWorld::unlistBodies() {
    for (int i = 0; i < listed_.size(); ++i) {
        recOf(*listed_[i]).listed = false;
    }
}

int DynamicsWorld::stepSimulation(btScalar timeStep, int maxSubSteps, btScalar fixedTimeStep) {
    solver_.solvedResting = false;
    dispatcher_.clearAwake();
    all_ = m_nonStaticRigidBodies;
    listBodies(false);
    stepping_ = true;
    const int steps = btDiscreteDynamicsWorld::stepSimulation(timeStep, maxSubSteps, fixedTimeStep);
    stepping_ = false;
    m_nonStaticRigidBodies = all_;
    bool woke = solver_.solvedResting;
    for (const btRigidBody* b : stillListed_) {
        woke = woke || b->isActive();
    }
    contactsListed_ = steps == 1 && !woke;
    unlistBodies();
    return steps;
}

void DynamicsWorld::solveConstraints(btContactSolverInfo& solverInfo) {
    btDiscreteDynamicsWorld::solveConstraints(solverInfo);
    if (stepping_ && solver_.solvedResting) {
        // Sleeping bodies joined an awake island: the rest of the step works on them too.
        listBodies(true);
    }
}

void DynamicsWorld::addCollisionObject(btCollisionObject* object, int group, int mask) {
    btDiscreteDynamicsWorld::addCollisionObject(object, group, mask);
    const btRigidBody* rb = btRigidBody::upcast(object);
    if ((!rb || rb->isStaticOrKinematicObject()) &&
        object->getActivationState() != ISLAND_SLEEPING) {
        others_.push_back(object);
    }
}

void DynamicsWorld::removeCollisionObject(btCollisionObject* object) {
    std::erase(others_, object);
    btDiscreteDynamicsWorld::removeCollisionObject(object);
}

void DynamicsWorld::removeRigidBody(btRigidBody* body) {
    std::erase(others_, body);
    btDiscreteDynamicsWorld::removeRigidBody(body);
}

// Bounds of the awake objects, in Bullet's order (the broadphase's tree depends on it).
void DynamicsWorld::updateAabbs() {
    if (!stepping_ || m_forceUpdateAllAabbs) {
        btDiscreteDynamicsWorld::updateAabbs();
        return;
    }
    updates_.clear();
    for (int i = 0; i < listed_.size(); ++i) {
        if (listed_[i]->isActive()) {
            updates_.push_back(listed_[i]);
        }
    }
    for (btCollisionObject* o : others_) {
        if (o->isActive()) {
            updates_.push_back(o);
        }
    }
    std::sort(updates_.begin(), updates_.end(), [](const auto* a, const auto* b) {
        return a->getWorldArrayIndex() < b->getWorldArrayIndex();
    });
    assert(countActive(m_collisionObjects) == updates_.size());
    for (btCollisionObject* o : updates_) {
        updateSingleAabb(o);
    }
}

// Kinematic bodies are among the objects kept awake.
void DynamicsWorld::saveKinematicState(btScalar timeStep) {
    for (btCollisionObject* o : others_) {
        btRigidBody* b = btRigidBody::upcast(o);
        if (b && b->getActivationState() != ISLAND_SLEEPING && b->isKinematicObject()) {
            b->saveKinematicState(timeStep);
        }
    }
}

// Bullet integrates a predicted pose for every body each step, asleep or not;
// a sleeping body does not move, so that work is skipped.
void DynamicsWorld::predictUnconstraintMotion(btScalar timeStep) {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (!body->isStaticOrKinematicObject() && body->isActive()) {
            body->applyDamping(timeStep);
            body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
        }
    }
}

} // namespace eng::detail
