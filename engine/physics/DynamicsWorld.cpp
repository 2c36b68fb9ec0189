// The dynamics world's step over the bodies that are not resting, the dispatcher that
// notes the contacts worth a look and the solver that tells when an island woke.
#include "engine/physics/PhysicsWorldImpl.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

namespace eng::detail {

namespace {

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

// The element at an int index (Bullet counts in ints).
template <class T> T& at(std::vector<T>& v, int k) {
    return v[static_cast<std::size_t>(k)];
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

void ContactDispatcher::clearAwake(bool note) {
    awake_.clear();
    links_.clear();
    linkedSleeper_ = false;
    noting_ = note;
    setNearCallback(note ? &ContactDispatcher::nearCallback
                         : &btCollisionDispatcher::defaultNearCallback);
}

void ContactDispatcher::nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                     const btDispatcherInfo& info) {
    auto* a = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* b = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    const bool aSleeps = a->getActivationState() == ISLAND_SLEEPING;
    const bool bSleeps = b->getActivationState() == ISLAND_SLEEPING;
    if (aSleeps && bSleeps) {
        return; // neither is active: Bullet's callback would skip the pair
    }
    auto& self = static_cast<ContactDispatcher&>(dispatcher);
    if (a->mergesSimulationIslands() && b->mergesSimulationIslands()) {
        if (aSleeps || bSleeps) {
            self.linkedSleeper_ = true;
        } else {
            self.links_.push_back(Link{a, b});
        }
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
    if (!pair.m_algorithm) {
        return;
    }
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
        } else if (rb->getUserIndex3() != listing) {
            // Listed for the rest of the step: the solver gave it a velocity.
            bodies[i]->setUserIndex3(listing);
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
    for (auto* list : {&seeds_, &members_}) {
        list->reserve(bodies);
    }
    for (auto* list : {&parent_, &islandOf_}) {
        list->reserve(bodies);
    }
    islands_.reserve(bodies);
    batchBodies_.reserve(n);
    // Contacts: about one per object.
    islandManifolds_.reserve(static_cast<int>(objects));
    batchManifolds_.reserve(static_cast<int>(objects));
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
        if (sleeps && b->getActivationState() == ISLAND_SLEEPING &&
            !(again && b->getUserIndex3() == solver_.listing)) {
            assert(still(*b));
            continue;
        }
        listed_.push_back(b);
        b->setUserIndex3(solver_.listing);
        if (!b->isActive()) {
            stillListed_.push_back(b);
        }
    }
    m_nonStaticRigidBodies = listed_;
}

int DynamicsWorld::stepSimulation(btScalar timeStep, int maxSubSteps, btScalar fixedTimeStep) {
    solver_.solvedResting = false;
    dispatcher_.clearAwake(false);
    islandsDeferred_ = false;
    all_ = m_nonStaticRigidBodies;
    if (solver_.listing == std::numeric_limits<int>::max()) {
        for (int i = 0; i < all_.size(); ++i) {
            all_[i]->setUserIndex3(-1);
        }
        solver_.listing = 0;
    }
    ++solver_.listing;
    listBodies(false);
    stepping_ = true;
    const int steps = btDiscreteDynamicsWorld::stepSimulation(timeStep, maxSubSteps, fixedTimeStep);
    stepping_ = false;
    m_nonStaticRigidBodies = all_;
    bool woke = solver_.solvedResting;
    for (const btRigidBody* b : stillListed_) {
        woke = woke || b->isActive();
    }
    contactsListed_ = steps == 1 && !woke && dispatcher_.noted();
    return steps;
}

// With no body asleep there is nothing to skip: the contacts are read off Bullet's own
// list and Bullet's own islands are made.
void DynamicsWorld::performDiscreteCollisionDetection() {
    dispatcher_.clearAwake(stepping_ && listed_.size() != all_.size());
    btDiscreteDynamicsWorld::performDiscreteCollisionDetection();
}

// Bullet's islands are made from every object and pair each step. When every island
// with an awake body is awake through and through (no pair joins it to a sleeping body)
// the step makes those islands only, from the awake pairs of the collision pass, and
// solves them as Bullet would: the same islands in the same order, the same contacts in
// the same order, the same batches. Otherwise Bullet's own islands are made, and so they
// are when no body sleeps: then Bullet's pass has nothing to skip and costs less.
void DynamicsWorld::calculateSimulationIslands() {
    islandsDeferred_ = stepping_ && m_constraints.size() == 0 &&
                       m_predictiveManifolds.size() == 0 &&
                       getSimulationIslandManager()->getSplitIslands() && plainObjects_ == 0 &&
                       !getDispatchInfo().m_deterministicOverlappingPairs && dispatcher_.noted() &&
                       !dispatcher_.linkedSleeper();
    if (!islandsDeferred_) {
        btDiscreteDynamicsWorld::calculateSimulationIslands();
    }
}

void DynamicsWorld::solveConstraints(btContactSolverInfo& solverInfo) {
    if (!islandsDeferred_) {
        btDiscreteDynamicsWorld::solveConstraints(solverInfo);
    } else if (islandsDeferred_ = false; !solveAwakeIslands(solverInfo)) {
        btDiscreteDynamicsWorld::calculateSimulationIslands();
        btDiscreteDynamicsWorld::solveConstraints(solverInfo);
    }
    if (stepping_ && solver_.solvedResting) {
        // Sleeping bodies joined an awake island: the rest of the step works on them too.
        listBodies(true);
    }
}

namespace {
// The island a contact belongs to: that of its first side unless that is static or
// kinematic (Bullet gives those no island and tags them so each step).
int manifoldIsland(const btPersistentManifold* m) {
    const btCollisionObject* o = m->getBody0();
    return (o->isStaticOrKinematicObject() ? m->getBody1() : o)->getIslandTag();
}
struct ByIsland {
    bool operator()(const btPersistentManifold* a, const btPersistentManifold* b) const {
        return manifoldIsland(a) < manifoldIsland(b);
    }
};
bool keptAwake(int state) {
    return state == ACTIVE_TAG || state == DISABLE_DEACTIVATION;
}
} // namespace

// False (having changed nothing but island tags) when Bullet's own islands are needed:
// a body in an unusual state, or a kinematic body touching one that sleeps or is about to.
bool DynamicsWorld::solveAwakeIslands(btContactSolverInfo& solverInfo) {
    // The awake bodies, each tagged with its place in seeds_ for now.
    seeds_.clear();
    for (int i = 0; i < listed_.size(); ++i) {
        btRigidBody* b = listed_[i];
        if (b->isStaticOrKinematicObject()) {
            continue;
        }
        const int state = b->getActivationState();
        if (!keptAwake(state) && state != WANTS_DEACTIVATION) {
            return false;
        }
        b->setIslandTag(static_cast<int>(seeds_.size()));
        seeds_.push_back(b);
    }
    const int n = static_cast<int>(seeds_.size());
    auto seedOf = [&](const btCollisionObject* o) {
        const int k = o->getIslandTag();
        return k >= 0 && k < n && at(seeds_, k) == o ? k : -1;
    };
    // Bullet's union of the pairs, in its order: the second side's root becomes the root.
    parent_.resize(seeds_.size());
    for (int k = 0; k < n; ++k) {
        at(parent_, k) = k;
    }
    auto find = [&](int x) {
        while (at(parent_, x) != x) {
            x = at(parent_, x) = at(parent_, at(parent_, x));
        }
        return x;
    };
    for (const ContactDispatcher::Link& link : dispatcher_.awakeLinks()) {
        const int a = seedOf(link.a);
        const int b = seedOf(link.b);
        if (a < 0 || b < 0) {
            return false;
        }
        const int i = find(a);
        const int j = find(b);
        if (i != j) {
            at(parent_, i) = j;
        }
    }
    // Islands in Bullet's order: by their root's place among the world's objects.
    islands_.clear();
    islandOf_.assign(seeds_.size(), -1);
    for (int k = 0; k < n; ++k) {
        const int r = find(k);
        if (at(islandOf_, r) < 0) {
            at(islandOf_, r) = static_cast<int>(islands_.size());
            islands_.push_back(Island{r, 0, 0, true});
        }
    }
    std::sort(islands_.begin(), islands_.end(), [&](const Island& x, const Island& y) {
        return at(seeds_, x.root)->getWorldArrayIndex() < at(seeds_, y.root)->getWorldArrayIndex();
    });
    for (std::size_t q = 0; q < islands_.size(); ++q) {
        at(islandOf_, islands_[q].root) = static_cast<int>(q);
    }
    auto islandOfSeed = [&](int k) -> Island& { return at(islands_, at(islandOf_, find(k))); };
    for (int k = 0; k < n; ++k) {
        Island& island = islandOfSeed(k);
        ++island.count;
        island.sleeps = island.sleeps && !keptAwake(at(seeds_, k)->getActivationState());
    }
    int first = 0;
    for (Island& island : islands_) {
        island.first = first;
        first += island.count;
        island.count = 0;
    }
    members_.resize(seeds_.size());
    for (int k = 0; k < n; ++k) {
        Island& island = islandOfSeed(k);
        at(members_, island.first + island.count++) = at(seeds_, k);
    }
    // A kinematic body wakes what it touches: only bodies awake now and staying so.
    auto wakes = [](const btCollisionObject* k, const btCollisionObject* o) {
        return k->isKinematicObject() && k->getActivationState() != ISLAND_SLEEPING &&
               k->hasContactResponse() && !o->isStaticOrKinematicObject();
    };
    const std::vector<btPersistentManifold*>& awake = dispatcher_.awakeManifolds();
    for (const btPersistentManifold* m : awake) {
        for (auto [k, o] :
             {std::pair{m->getBody0(), m->getBody1()}, std::pair{m->getBody1(), m->getBody0()}}) {
            if (wakes(k, o)) {
                const int s = seedOf(o);
                if (s < 0 || islandOfSeed(s).sleeps) {
                    return false;
                }
            }
        }
    }

    // From here on as Bullet's islands do it.
    for (const Island& island : islands_) {
        const int tag = at(seeds_, island.root)->getWorldArrayIndex();
        for (int i = island.first; i < island.first + island.count; ++i) {
            btCollisionObject* o = at(members_, i);
            if (island.sleeps) {
                o->setActivationState(ISLAND_SLEEPING);
            }
            o->setIslandTag(tag);
            o->setCompanionId(-1);
            o->setHitFraction(1);
        }
    }
    islandManifolds_.resize(0);
    for (btPersistentManifold* m : awake) {
        islandManifolds_.push_back(m);
    }
    // The dispatcher's order.
    islandManifolds_.quickSort([](const btPersistentManifold* a, const btPersistentManifold* b) {
        return a->m_index1a < b->m_index1a;
    });
    int kept = 0;
    for (int i = 0; i < islandManifolds_.size(); ++i) {
        btPersistentManifold* m = islandManifolds_[i];
        auto* o0 = const_cast<btCollisionObject*>(m->getBody0());
        auto* o1 = const_cast<btCollisionObject*>(m->getBody1());
        assert(dispatcher_.getManifoldByIndexInternal(m->m_index1a) == m);
        if (o0->getActivationState() == ISLAND_SLEEPING &&
            o1->getActivationState() == ISLAND_SLEEPING) {
            continue;
        }
        if (wakes(o0, o1)) {
            o1->activate();
        }
        if (wakes(o1, o0)) {
            o0->activate();
        }
        if (dispatcher_.needsResponse(o0, o1)) {
            islandManifolds_[kept++] = m;
        }
    }
    islandManifolds_.resize(kept);
    islandManifolds_.quickSort(ByIsland{});

    m_constraintSolver->prepareSolve(getNumCollisionObjects(), dispatcher_.getNumManifolds());
    batchBodies_.resize(0);
    batchManifolds_.resize(0);
    auto solve = [&](btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                     int numManifolds) {
        m_constraintSolver->solveGroup(bodies, numBodies, manifolds, numManifolds, nullptr, 0,
                                       solverInfo, m_debugDrawer, &dispatcher_);
    };
    auto solveBatch = [&] {
        solve(batchBodies_.size() ? &batchBodies_[0] : nullptr, batchBodies_.size(),
              batchManifolds_.size() ? &batchManifolds_[0] : nullptr, batchManifolds_.size());
        batchBodies_.resize(0);
        batchManifolds_.resize(0);
    };
    int next = 0;
    for (const Island& island : islands_) {
        if (island.sleeps) {
            continue;
        }
        const int tag = at(seeds_, island.root)->getWorldArrayIndex();
        const int start = next;
        while (next < islandManifolds_.size() && manifoldIsland(islandManifolds_[next]) == tag) {
            ++next;
        }
        btCollisionObject** bodies = &at(members_, island.first);
        btPersistentManifold** manifolds = next > start ? &islandManifolds_[start] : nullptr;
        if (solverInfo.m_minimumSolverBatchSize <= 1) {
            solve(bodies, island.count, manifolds, next - start);
            continue;
        }
        for (int i = 0; i < island.count; ++i) {
            batchBodies_.push_back(bodies[i]);
        }
        for (int i = start; i < next; ++i) {
            batchManifolds_.push_back(islandManifolds_[i]);
        }
        if (batchManifolds_.size() > solverInfo.m_minimumSolverBatchSize) {
            solveBatch();
        }
    }
    assert(next == islandManifolds_.size());
    solveBatch();
    m_constraintSolver->allSolved(solverInfo, m_debugDrawer);
    return true;
}

void DynamicsWorld::addCollisionObject(btCollisionObject* object, int group, int mask) {
    btDiscreteDynamicsWorld::addCollisionObject(object, group, mask);
    const btRigidBody* rb = btRigidBody::upcast(object);
    if (!rb && !object->isStaticOrKinematicObject()) {
        ++plainObjects_;
    }
    if ((!rb || rb->isStaticOrKinematicObject()) &&
        object->getActivationState() != ISLAND_SLEEPING) {
        others_.push_back(object);
    }
}

void DynamicsWorld::removeCollisionObject(btCollisionObject* object) {
    std::erase(others_, object);
    if (!btRigidBody::upcast(object) && !object->isStaticOrKinematicObject()) {
        --plainObjects_;
    }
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
        // Kinematic bodies are among the others.
        if (listed_[i]->isActive() && !listed_[i]->isStaticOrKinematicObject()) {
            updates_.push_back(listed_[i]);
        }
    }
    for (btCollisionObject* o : others_) {
        if (o->isActive()) {
            updates_.push_back(o);
        }
    }
    auto byIndex = [](const auto* a, const auto* b) {
        return a->getWorldArrayIndex() < b->getWorldArrayIndex();
    };
    if (!std::is_sorted(updates_.begin(), updates_.end(), byIndex)) {
        std::sort(updates_.begin(), updates_.end(), byIndex);
    }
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
