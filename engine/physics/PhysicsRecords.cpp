// The world's records: bodies and colliders as Bullet objects, and the work
// lists that tell a sync what to look at.
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorldImpl.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace detail {

namespace {
constexpr float kPoseEpsilon = 1e-5f;
} // namespace

// Handing back the body's own transform means that Bullet, when it asks for a pose, changes
// nothing.
void BodyMotion::getWorldTransform(btTransform& pose) const {
    pose = rec->rb->getWorldTransform();
}

// Only notes that Bullet moved the body. The pose passed in may be interpolated and is dropped;
// writePose reads the rigid body's own transform.
void BodyMotion::setWorldTransform(const btTransform&) {
    moving->push_back(rec);
}

// The product of the local scales up the hierarchy, per axis (no skew).
Vec3 lossyScale(const GameObject& go) {
    Vec3 s = go.transform().localScale();
    for (const GameObject* p = go.parent(); p; p = p->parent()) {
        s = Vec3::scale(s, p->transform().localScale());
    }
    // Signs are dropped: a local scale of -2 under a parent scale of 3 gives 6.
    return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}

// The world pose of a collider's shape: its object's pose with the centre offset.
btTransform colliderPose(const Collider& c) {
    const Transform& t = c.gameObject().transform();
    return btTransform(toBt(t.rotation()), toBt(t.transformPoint(c.center)));
}

bool samePose(const btTransform& a, const btTransform& b) {
    // The squared length avoids a root. A quaternion and its negative are the same rotation, so
    // the dot product counts by size: both 1 and -1 pass. The dot is the cosine of half the angle
    // between them, so the limit lets about half a degree through.
    return (a.getOrigin() - b.getOrigin()).length2() < kPoseEpsilon * kPoseEpsilon &&
           std::fabs(std::fabs(a.getRotation().dot(b.getRotation())) - 1) < kPoseEpsilon;
}

int depthOf(const GameObject& go) {
    int d = 0;
    for (const GameObject* p = go.parent(); p; p = p->parent()) {
        ++d;
    }
    return d;
}
// Neighbours are woken first, because wakeTouching finds them through contact manifolds that go
// away with the body. Does nothing for a body already outside, so callers need not check.
void removeBody(PhysicsWorld::Impl& w, BodyRec& b) {
    if (!b.inWorld) {
        return;
    }
    w.wakeTouching(b.rb.get());
    w.world.removeRigidBody(b.rb.get());
    b.inWorld = false;
    w.pairsChanged = true;
    std::erase(w.kinematics, &b);
}

void applyMass(BodyRec& b) {
    btRigidBody& rb = *b.rb;
    if (b.kinematic) {
        rb.setMassProps(0, btVector3(0, 0, 0));
    } else {
        btVector3 inertia(0, 0, 0);
        // A solid ball has inertia 2/5 · m · r², which for r = 0.5 is 0.1 · m: a mass of 10 gives
        // 1 on each axis.
        if (b.solids.empty()) {
            // No shape: a ball of half a metre.
            inertia = btVector3(1, 1, 1) * btScalar(0.1f * b.mass);
        } else {
            rb.getCollisionShape()->calculateLocalInertia(b.mass, inertia);
        }
        rb.setMassProps(b.mass, inertia);
    }
    rb.updateInertiaTensor();
}

void addBody(PhysicsWorld::Impl& w, BodyRec& b) {
    btRigidBody& rb = *b.rb;
    // The Bullet body is reused across rebuilds, so flags from an earlier kinematic or massless
    // setup are cleared before the current ones go in.
    int flags = rb.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    rb.setCollisionFlags(b.kinematic ? flags | btCollisionObject::CF_KINEMATIC_OBJECT : flags);
    // Without this flag Bullet's addRigidBody would give the body the world's gravity.
    rb.setFlags(b.gravity ? 0 : BT_DISABLE_WORLD_GRAVITY);
    // The collision shape must be set by now, since the inertia is computed from it.
    applyMass(b);
    rb.setDamping(std::clamp(b.drag, 0.0f, 1.0f), std::clamp(b.angularDrag, 0.0f, 1.0f));
    rb.setAngularFactor(b.freeze ? 0 : 1);
    if (b.kinematic) {
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
        rb.forceActivationState(DISABLE_DEACTIVATION);
        w.world.addRigidBody(&rb, kGroupKinematic, kMaskKinematic);
        w.kinematics.push_back(&b);
    } else {
        // A body that was kinematic is still in DISABLE_DEACTIVATION, and only the forced call can
        // leave that state.
        rb.forceActivationState(ACTIVE_TAG);
        rb.activate(true);
        w.world.addRigidBody(&rb, kGroupDynamic, kMaskDynamic);
    }
    rb.setGravity(b.gravity && !b.kinematic ? w.world.getGravity() : btVector3(0, 0, 0));
    b.inWorld = true;
    w.pairsChanged = true;
    b.awake = !b.kinematic;
}

// The Bullet pose of a body: its object's pose, moved to the centre of mass.
btTransform bodyPose(const BodyRec& b) {
    const Transform& t = b.body->gameObject().transform();
    return btTransform(toBt(t.rotation()), toBt(t.transformPoint(b.com)));
}

// Builds the shapes anew and puts the body back into the world. It leaves the world first, because
// Bullet must not hold a body whose shape is being replaced.
void rebuildBody(PhysicsWorld::Impl& w, BodyRec& b) {
    removeBody(w, b);
    PhysicsBody& pb = *b.body;
    GameObject& go = pb.gameObject();
    b.scale = lossyScale(go);
    w.setDepth(b, depthOf(go));
    btTransform pose = bodyPose(b);
    btTransform inv = pose.inverse();
    for (ColliderRec* c : b.solids) {
        Collider& col = *c->collider;
        c->scale = lossyScale(col.gameObject());
        c->btShape = w.makeShape(*c, true);
        // Relative to the centre of mass, not to the object. With the centre of mass at (0, 1, 0)
        // and a collider centred on an unscaled object, the local position is (0, -1, 0).
        c->local = inv * colliderPose(col);
        c->stamp = col.gameObject().transform().changeStamp();
    }
    b.compound.reset();
    if (b.solids.empty()) {
        b.rb->setCollisionShape(&b.empty);
    } else if (b.solids.size() == 1 && samePose(b.solids[0]->local, btTransform::getIdentity())) {
        // A lone solid can be used directly only when it sits at the centre of mass, because
        // Bullet takes the body's origin as that centre. An offset one needs a compound to carry
        // the offset.
        b.rb->setCollisionShape(b.solids[0]->btShape.get());
    } else {
        // From five solids on, the compound keeps a bounding tree over its children.
        b.compound = std::make_unique<btCompoundShape>(b.solids.size() > 4);
        for (ColliderRec* c : b.solids) {
            // Child i must be solids[i]: colliderOf uses the child index in a contact point to
            // find the collider.
            b.compound->addChildShape(c->local, c->btShape.get());
        }
        b.rb->setCollisionShape(b.compound.get());
    }
    b.rb->setWorldTransform(pose);
    // Set along with the world pose, so that interpolation does not start from the old place.
    b.rb->setInterpolationWorldTransform(pose);
    b.stamp = go.transform().changeStamp();
    b.dirty = false;
    addBody(w, b);
}

void setObjectPose(PhysicsWorld::Impl& w, ColliderRec& c) {
    c.object->setWorldTransform(colliderPose(*c.collider));
    c.object->setInterpolationWorldTransform(c.object->getWorldTransform());
    // The step refreshes bounding boxes of active objects only (see Impl()), so a sleeping static
    // needs its box updated here to be hit at its new place.
    w.world.updateSingleAabb(c.object.get());
}

// A static solid or any trigger: a Bullet object of its own.
void buildObject(PhysicsWorld::Impl& w, ColliderRec& c) {
    c.btShape = w.makeShape(c, false);
    c.object = std::make_unique<btCollisionObject>();
    c.object->setCollisionShape(c.btShape.get());
    // Cast to Owner before it becomes a void pointer, because colliderOf casts it back to exactly
    // that type.
    c.object->setUserPointer(static_cast<Owner*>(&c));
    c.object->setFriction(kFriction);
    c.object->setWorldTransform(colliderPose(*c.collider));
    c.object->setInterpolationWorldTransform(c.object->getWorldTransform());
    int group, mask;
    if (c.trigger) {
        c.object->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                    (c.body ? btCollisionObject::CF_KINEMATIC_OBJECT
                                            : btCollisionObject::CF_STATIC_OBJECT));
        // Awake always, so that a body resting inside it still counts as inside.
        c.object->forceActivationState(DISABLE_DEACTIVATION);
        group = c.body ? kGroupBodyTrigger : kGroupStaticTrigger;
        mask = c.body ? kMaskBodyTrigger : kMaskStaticTrigger;
    } else {
        c.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        // Counts as asleep, so scanContacts can treat a sleeping body lying on it as a pair at
        // rest.
        c.object->forceActivationState(ISLAND_SLEEPING);
        group = kGroupStatic;
        mask = kMaskStatic;
    }
    w.world.addCollisionObject(c.object.get(), group, mask);
    w.pairsChanged = true;
}

// A solid that belongs to a body has no object of its own; for it only pairsChanged is set.
void dropObject(PhysicsWorld::Impl& w, ColliderRec& c) {
    if (c.object) {
        w.wakeTouching(c.object.get());
        w.world.removeCollisionObject(c.object.get());
        c.object.reset();
    }
    w.pairsChanged = true;
}

// Takes a collider off its body or out of the world, keeping its record.
void detach(PhysicsWorld::Impl& w, ColliderRec& c) {
    if (c.body) {
        BodyRec& b = *c.body;
        if (c.trigger) {
            std::erase(b.triggers, &c);
        } else {
            std::erase(b.solids, &c);
            // The body must be out of the world before its shapes go: the compound is freed just
            // below and this collider's own shape at the end. The empty shape stands in until the
            // queued rebuild.
            removeBody(w, b);
            b.rb->setCollisionShape(&b.empty);
            b.compound.reset();
            w.queueRebuild(b);
        }
    }
    dropObject(w, c);
    c.btShape.reset();
    c.body = nullptr;
    w.pairsChanged = true;
    // The flag keeps a collider from being listed twice when it is detached again before it is
    // attached.
    if (!c.pending) {
        c.pending = true;
        w.pending.push_back(&c);
    }
}

// The nearest enabled body on the object or above it.
BodyRec* findBody(const PhysicsWorld::Impl& w, GameObject& go) {
    for (GameObject* g = &go; g; g = g->parent()) {
        // Objects without an entry are passed over without walking their components.
        const PhysicsWorld::Impl::BodyObject* carried = w.bodyObject(g);
        if (!carried) {
            continue;
        }
        // The short way for an object with a single known body. It does not test enabled, so
        // countBodyObject must count enabled bodies only.
        if (carried->only) {
            return carried->only;
        }
        for (const auto& comp : g->components()) {
            if (comp->worldRecord() != Component::WorldRecord::Body || !comp->handlesValid()) {
                continue;
            }
            BodyRec* rec = RecAccess::of(static_cast<PhysicsBody&>(*comp));
            if (rec && rec->enabled) {
                // With several bodies on one object, the first enabled one in component order
                // wins.
                return rec;
            }
        }
    }
    return nullptr;
}

// Copies the collider's current fields into the record and finds its body. A solid with a body
// gets no Bullet object: it joins the body's shapes, and the body stays out of the world until its
// rebuild. Triggers and solids without a body get their own object at once.
void attach(PhysicsWorld::Impl& w, ColliderRec& c) {
    Collider& col = *c.collider;
    // Only the flag is cleared; taking the record off the pending list is left to the caller.
    c.pending = false;
    c.shape = col.shape();
    c.center = col.center;
    c.trigger = col.isTrigger;
    c.scale = lossyScale(col.gameObject());
    c.stamp = col.gameObject().transform().changeStamp();
    c.body = findBody(w, col.gameObject());
    if (c.body && !c.trigger) {
        c.body->solids.push_back(&c);
        removeBody(w, *c.body);
        w.queueRebuild(*c.body);
        return;
    }
    if (c.body) {
        c.body->triggers.push_back(&c);
    }
    buildObject(w, c);
}

// Turns the pose of the centre of mass back into the object's pose, using the scale saved at the
// last rebuild. With com (0, 1, 0), scale 2 and no rotation, a Bullet body at height 5 puts the
// object at height 3.
void writePose(BodyRec& b) {
    const btTransform& t = b.rb->getWorldTransform();
    Quat q = fromBt(t.getRotation()).normalized();
    Vec3 p = fromBt(t.getOrigin()) - q * Vec3::scale(b.com, b.scale);
    b.body->gameObject().transform().setPositionAndRotation(p, q);
}

} // namespace detail

btDefaultCollisionConstructionInfo detail::collisionPools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = kContactPoolSize;
    info.m_defaultMaxCollisionAlgorithmPoolSize = kContactPoolSize;
    return info;
}

using detail::BodyRec;
using detail::ColliderRec;
using detail::RecAccess;

PhysicsWorld::Impl::Impl() {
    // By default Bullet recomputes the box of every object in each step, statics included.
    world.setForceUpdateAllAabbs(false);
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
}

PhysicsWorld::Impl::~Impl() {
    // The Bullet world holds plain pointers, so objects are taken out before the members are
    // destroyed. Going from the back keeps the index valid as the array shrinks.
    for (int i = world.getNumCollisionObjects() - 1; i >= 0; --i) {
        world.removeCollisionObject(world.getCollisionObjectArray()[i]);
    }
}

void PhysicsWorld::Impl::checkBody(BodyRec& b) {
    if (!b.queued) {
        b.queued = true;
        bodyChecks.push_back(&b);
    }
}

void PhysicsWorld::Impl::checkCollider(ColliderRec& c) {
    if (!c.queued) {
        c.queued = true;
        colliderChecks.push_back(&c);
    }
}

// dirty is cleared by rebuildBody, while rebuild tells whether the body is on the list, so
// repeated requests add one entry.
void PhysicsWorld::Impl::queueRebuild(BodyRec& b) {
    b.dirty = true;
    if (!b.rebuild) {
        b.rebuild = true;
        rebuilds.push_back(&b);
    }
}

// Keeps the nested list equal to the bodies whose object has a parent; the flag mirrors
// membership, so a change from depth 1 to 3 leaves the list alone.
void PhysicsWorld::Impl::setDepth(BodyRec& b, int depth) {
    b.depth = depth;
    if (depth > 0 && !b.nested) {
        b.nested = true;
        nested.push_back(&b);
    } else if (depth == 0 && b.nested) {
        b.nested = false;
        std::erase(nested, &b);
    }
}

void PhysicsWorld::Impl::checkSubtree(GameObject& go, const PhysicsWorld* owner) {
    // An unwatched object ends the walk for its whole subtree, so every object above a record has
    // to be watched too.
    if (!go.transform().watched()) {
        return;
    }
    for (const auto& comp : go.components()) {
        if (!comp->handlesValid()) {
            continue;
        }
        switch (comp->worldRecord()) {
        case Component::WorldRecord::Collider:
            if (ColliderRec* rec = RecAccess::of(static_cast<Collider&>(*comp));
                rec && rec->world == owner) {
                checkCollider(*rec);
            }
            break;
        case Component::WorldRecord::Body:
            // Records of another world are skipped, as for colliders, but a body must also be
            // enabled.
            if (BodyRec* rec = RecAccess::of(static_cast<PhysicsBody&>(*comp));
                rec && rec->world == owner && rec->enabled) {
                checkBody(*rec);
            }
            break;
        case Component::WorldRecord::None:
            break;
        }
    }
    for (GameObject* child : go.children()) {
        checkSubtree(*child, owner);
    }
}

// Keeps a list sorted by object address, with the number of bodies on each object; an entry goes
// when its count reaches zero.
void PhysicsWorld::Impl::countBodyObject(BodyRec& b, int change) {
    auto at = std::lower_bound(bodyObjects.begin(), bodyObjects.end(), b.on,
                               [](const BodyObject& entry, const GameObject* g) {
                                   // std::less orders unrelated pointers consistently, which the
                                   // built-in comparison does not promise.
                                   return std::less<const GameObject*>()(entry.object, g);
                               });
    if (at == bodyObjects.end() || at->object != b.on) {
        at = bodyObjects.insert(at, BodyObject{b.on, 0, nullptr});
    }
    at->bodies += change;
    // When the count falls from 2 to 1, b is the body that leaves and the remaining one is not
    // known here, so only becomes null and findBody searches the components.
    at->only = at->bodies == 1 && change > 0 ? &b : nullptr;
    if (at->bodies <= 0) {
        bodyObjects.erase(at);
    }
}

const PhysicsWorld::Impl::BodyObject* PhysicsWorld::Impl::bodyObject(const GameObject* go) const {
    auto at = std::lower_bound(bodyObjects.begin(), bodyObjects.end(), go,
                               [](const BodyObject& entry, const GameObject* g) {
                                   return std::less<const GameObject*>()(entry.object, g);
                               });
    // The pointer leads into the list and holds only until countBodyObject next adds or removes an
    // entry.
    return at != bodyObjects.end() && at->object == go ? &*at : nullptr;
}

// Takes a record off every work list, so that none keeps a dangling pointer once the record is
// freed. The flags save a search where they exist; the other lists are always searched. Contact
// pairs are dropped separately, by forgetPairs.
void PhysicsWorld::Impl::unlist(BodyRec& b) {
    if (b.queued) {
        std::erase(bodyChecks, &b);
        b.queued = false;
    }
    if (b.rebuild) {
        std::erase(rebuilds, &b);
        b.rebuild = false;
    }
    if (b.nested) {
        std::erase(nested, &b);
        b.nested = false;
    }
    std::erase(kinematics, &b);
    std::erase(moving, &b);
    std::erase(awakeBodies, &b);
    std::erase(written, &b);
}

void PhysicsWorld::Impl::unlist(ColliderRec& c) {
    if (c.queued) {
        std::erase(colliderChecks, &c);
        c.queued = false;
    }
    std::erase(pending, &c);
}

} // namespace eng
