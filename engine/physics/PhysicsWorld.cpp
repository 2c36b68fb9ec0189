// Bullet behind the engine's bodies and colliders.
//
// Ownership: the world owns every Bullet object. A body's record (with its
// btRigidBody) lives from the body's first enable until it is destroyed; a
// collider's record lives while the collider is enabled. Bullet user pointers
// point at these records, and a record leaves the Bullet world before it is
// freed, so no user pointer ever dangles.
//
// Supported: dynamic and kinematic bodies with compound shapes (colliders on the
// body's object and on children without a body of their own), static colliders,
// trigger colliders (own Bullet objects that follow their transform), boxes,
// spheres, capsules, triangle meshes (static) and convex hulls (on bodies).
// Not supported: joints, continuous collision detection, physics materials
// (every surface has the same friction). Ray queries for add-ons: RayCast.h.
//
// The files of the world: this one (its interface and the components' calls),
// PhysicsRecords.cpp (records as Bullet objects, work lists), PhysicsStep.cpp
// (sync and step), PhysicsShapes.cpp, PhysicsContacts.cpp.
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorldImpl.h"

#include <algorithm>

namespace eng {

using detail::BodyRec;
using detail::ColliderRec;
using detail::RecAccess;
using detail::toBt;

namespace {
// Below these speeds (m/s, rad/s) for two seconds a body falls asleep.
constexpr btScalar kSleepLinear = 0.1f;
constexpr btScalar kSleepAngular = 0.1f;
} // namespace

PhysicsWorld::PhysicsWorld(ObjectStore& objects)
    : objects_(objects), impl_(std::make_unique<Impl>()) {
    impl_->world.setGravity(toBt(gravity_));
}

PhysicsWorld::~PhysicsWorld() {
    for (auto& b : impl_->bodyStore) {
        if (PhysicsBody* pb = b->body.get()) {
            RecAccess::of(*pb) = nullptr;
        }
    }
    for (auto& c : impl_->colliders) {
        if (Collider* col = c->collider.get()) {
            RecAccess::of(*col) = nullptr;
        }
    }
}

void PhysicsWorld::setGravity(Vec3 g) {
    gravity_ = g;
    impl_->world.setGravity(toBt(g));
    for (BodyRec* b : impl_->bodies) {
        if (b->inWorld) {
            b->rb->setGravity(b->gravity ? toBt(g) : btVector3(0, 0, 0));
            b->rb->activate();
        }
    }
}

btDiscreteDynamicsWorld& PhysicsWorld::bulletWorld() {
    return impl_->world;
}

std::size_t PhysicsWorld::bodyCount() const {
    return static_cast<std::size_t>(std::count_if(impl_->bodies.begin(), impl_->bodies.end(),
                                                  [](BodyRec* b) { return b->inWorld; }));
}

std::size_t PhysicsWorld::colliderCount() const {
    return static_cast<std::size_t>(std::count_if(impl_->colliders.begin(), impl_->colliders.end(),
                                                  [](const auto& c) { return !c->pending; }));
}

// --- component notifications ----------------------------------------------------------------

void PhysicsWorld::bodyEnabled(PhysicsBody& body) {
    Impl& w = *impl_;
    if (!RecAccess::of(body)) {
        std::unique_ptr<BodyRec> rec;
        if (w.spareBodies.empty()) {
            rec = std::make_unique<BodyRec>();
        } else {
            rec = std::move(w.spareBodies.back());
            w.spareBodies.pop_back();
        }
        rec->body = Handle<PhysicsBody>(body);
        rec->world = this;
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &rec->empty);
        info.m_friction = detail::kFriction;
        info.m_linearSleepingThreshold = kSleepLinear;
        info.m_angularSleepingThreshold = kSleepAngular;
        rec->rb = std::make_unique<btRigidBody>(info);
        rec->rb->setUserPointer(static_cast<detail::Owner*>(rec.get()));
        rec->motion.rec = rec.get();
        rec->motion.moving = &w.moving;
        rec->rb->setMotionState(&rec->motion);
        RecAccess::of(body) = rec.get();
        w.bodyStore.push_back(std::move(rec));
    }
    BodyRec& b = *RecAccess::of(body);
    if (b.enabled) {
        return;
    }
    b.enabled = true;
    b.object = Handle<GameObject>(body.gameObject());
    b.on = &body.gameObject();
    w.countBodyObject(b, 1);
    body.gameObject().transform().addWatcher();
    w.queueRebuild(b);
    b.mass = std::max(body.mass, detail::kMinMass);
    b.kinematic = body.isKinematic;
    b.gravity = body.useGravity;
    b.freeze = body.freezeRotation;
    b.drag = body.drag;
    b.angularDrag = body.angularDrag;
    b.com = body.centerOfMass;
    b.rb->setLinearVelocity(btVector3(0, 0, 0));
    b.rb->setAngularVelocity(btVector3(0, 0, 0));
    b.index = w.bodies.size();
    w.bodies.push_back(&b);
    // Colliders below that belonged elsewhere (to a body above, or static) are ours now.
    claimColliders(body.gameObject(), true);
}

void PhysicsWorld::claimColliders(GameObject& go, bool top) {
    Impl& w = *impl_;
    if (!top) {
        for (const auto& comp : go.components()) {
            auto* pb = dynamic_cast<PhysicsBody*>(comp.get());
            if (pb && comp->handlesValid() && RecAccess::of(*pb) && RecAccess::of(*pb)->enabled) {
                return;
            }
        }
    }
    for (const auto& comp : go.components()) {
        auto* c = dynamic_cast<Collider*>(comp.get());
        if (c && comp->handlesValid() && RecAccess::of(*c) && !RecAccess::of(*c)->pending) {
            detail::detach(w, *RecAccess::of(*c));
        }
    }
    for (GameObject* child : go.children()) {
        claimColliders(*child, false);
    }
}

void PhysicsWorld::dropBodyRecord(BodyRec& b) {
    Impl& w = *impl_;
    detail::removeBody(w, b);
    b.enabled = false;
    w.countBodyObject(b, -1);
    b.on = nullptr;
    while (!b.solids.empty()) {
        detail::detach(w, *b.solids.back());
    }
    while (!b.triggers.empty()) {
        detail::detach(w, *b.triggers.back());
    }
    w.unlist(b);
    if (GameObject* go = b.object.get()) {
        go->transform().removeWatcher();
    }
    b.object = {};
    w.bodies[b.index] = w.bodies.back();
    w.bodies[b.index]->index = b.index;
    w.bodies.pop_back();
}

void PhysicsWorld::bodyDisabled(PhysicsBody& body) {
    BodyRec* b = RecAccess::of(body);
    if (b && b->enabled) {
        dropBodyRecord(*b);
    }
}

void PhysicsWorld::bodyDestroyed(PhysicsBody& body) {
    bodyDisabled(body);
    BodyRec* b = RecAccess::of(body);
    if (!b) {
        return;
    }
    RecAccess::of(body) = nullptr;
    std::erase_if(impl_->bodyStore, [&](const auto& r) { return r.get() == b; });
}

void PhysicsWorld::bodyKinematicChanged(PhysicsBody& body) {
    BodyRec* b = RecAccess::of(body);
    if (!b || !b->enabled || b->kinematic == body.isKinematic) {
        return;
    }
    b->kinematic = body.isKinematic;
    if (b->inWorld) {
        detail::removeBody(*impl_, *b);
        b->rb->setLinearVelocity(btVector3(0, 0, 0));
        b->rb->setAngularVelocity(btVector3(0, 0, 0));
        detail::addBody(*impl_, *b);
    }
}

void PhysicsWorld::bodyChanged(PhysicsBody& body) {
    BodyRec* b = RecAccess::of(body);
    if (b && b->enabled) {
        impl_->checkBody(*b);
    }
}

void PhysicsWorld::colliderEnabled(Collider& collider) {
    if (RecAccess::of(collider)) {
        return;
    }
    Impl& w = *impl_;
    std::unique_ptr<ColliderRec> rec;
    if (w.spareColliders.empty()) {
        rec = std::make_unique<ColliderRec>();
    } else {
        rec = std::move(w.spareColliders.back());
        w.spareColliders.pop_back();
    }
    rec->collider = Handle<Collider>(collider);
    rec->owner = Handle<GameObject>(collider.gameObject());
    rec->world = this;
    rec->key = (static_cast<std::uint64_t>(collider.slot()) << 32) | collider.generation();
    rec->index = w.colliders.size();
    collider.gameObject().transform().addWatcher();
    RecAccess::of(collider) = rec.get();
    w.pending.push_back(rec.get());
    w.colliders.push_back(std::move(rec));
}

void PhysicsWorld::dropColliderRecord(ColliderRec& c) {
    Impl& w = *impl_;
    detail::detach(w, c);
    w.unlist(c);
    w.forgetPairs(c.key);
    if (GameObject* go = c.owner.get()) {
        go->transform().removeWatcher();
    }
    std::size_t i = c.index;
    std::swap(w.colliders[i], w.colliders.back());
    w.colliders[i]->index = i;
    std::unique_ptr<ColliderRec> gone = std::move(w.colliders.back());
    w.colliders.pop_back();
    // Kept for the next collider to join; its Bullet objects go now.
    *gone = ColliderRec{};
    w.spareColliders.push_back(std::move(gone));
}

void PhysicsWorld::reserve(std::size_t colliders, std::size_t bodies) {
    // Colliders on one body at most, as the game builds them; more grow the list then.
    constexpr std::size_t kCollidersPerBody = 8;
    Impl& w = *impl_;
    while (w.spareColliders.size() < colliders) {
        w.spareColliders.push_back(std::make_unique<ColliderRec>());
    }
    while (w.spareBodies.size() < bodies) {
        auto rec = std::make_unique<BodyRec>();
        rec->solids.reserve(kCollidersPerBody);
        rec->triggers.reserve(kCollidersPerBody);
        w.spareBodies.push_back(std::move(rec));
    }
    const std::size_t c = w.colliders.size() + colliders;
    const std::size_t b = w.bodyStore.size() + bodies;
    for (auto* list : {&w.pending, &w.colliderChecks, &w.colliderWork}) {
        list->reserve(c);
    }
    w.colliders.reserve(c);
    w.spareColliders.reserve(c);
    w.bodyStore.reserve(b);
    w.spareBodies.reserve(b);
    w.bodyObjects.reserve(b);
    for (auto* list : {&w.bodies, &w.bodyChecks, &w.rebuilds, &w.moving, &w.awakeBodies, &w.written,
                       &w.kinematics, &w.nested, &w.bodyWork}) {
        list->reserve(b);
    }
    w.moved.reserve(c + b);
    w.movedByStep.reserve(c + b);
    // Touching pairs: about one per collider. The contact events are reported by walking
    // their list, and a handler may build objects (and so get here): that list takes its room
    // when it is next filled.
    for (auto* list :
         {&w.touching, &w.resting, &w.scanned, &w.next, &w.merged, &w.found, &w.lastFound}) {
        list->reserve(c);
    }
    w.foundOrder.reserve(c);
    for (auto* list : {&w.awakeAtScan, &w.lastAwake, &w.nowAwake}) {
        list->reserve(b);
    }
    w.eventRoom = std::max(w.eventRoom, c);
    w.dispatcher.reserve(c);
    w.world.reserve(c + b, b);
}

void PhysicsWorld::colliderDisabled(Collider& collider) {
    ColliderRec* c = RecAccess::of(collider);
    if (!c) {
        return;
    }
    RecAccess::of(collider) = nullptr;
    dropColliderRecord(*c);
}

void PhysicsWorld::colliderChanged(Collider& collider) {
    if (ColliderRec* c = RecAccess::of(collider)) {
        impl_->checkCollider(*c);
    }
}

} // namespace eng
