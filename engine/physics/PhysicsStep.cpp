// The step: sync (what changed on the engine's side goes to Bullet), the Bullet
// step, poses written back for the bodies Bullet moved, contacts reported.
#include "engine/core/GameObject.h"
#include "engine/core/ObjectStore.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorldImpl.h"

#include <algorithm>

namespace eng {

using detail::BodyRec;
using detail::ColliderRec;
using namespace detail;

void PhysicsWorld::checkCollider(ColliderRec& c) {
    Impl& w = *impl_;
    Collider* alive = c.collider.get();
    if (!alive) {
        // Its component died without telling us (never expected).
        dropColliderRecord(c);
        return;
    }
    if (c.pending) {
        return;
    }
    Collider& col = *alive;
    GameObject& go = col.gameObject();
    if (col.isTrigger != c.trigger) {
        detach(w, c);
        return;
    }
    std::uint64_t stamp = go.transform().changeStamp();
    bool moved = stamp != c.stamp;
    if (moved && findBody(w, go) != c.body) {
        detach(w, c);
        return;
    }
    bool reshaped = !(col.shape() == c.shape) || !(col.center == c.center);
    if (!moved && !reshaped) {
        return;
    }
    c.stamp = stamp;
    if (reshaped) {
        c.shape = col.shape();
        c.center = col.center;
    }
    Vec3 scale = lossyScale(go);
    reshaped = reshaped || !(scale == c.scale);
    c.scale = scale;
    if (c.body && !c.trigger) {
        if (!c.body->dirty &&
            (reshaped || !samePose(c.local, bodyPose(*c.body).inverse() * colliderPose(col)))) {
            removeBody(w, *c.body);
            w.queueRebuild(*c.body);
        }
    } else if (reshaped) {
        dropObject(w, c);
        buildObject(w, c);
    } else {
        w.wakeTouching(c.object.get());
        setObjectPose(w, c);
    }
}

void PhysicsWorld::checkBodyFields(BodyRec& b) {
    Impl& w = *impl_;
    PhysicsBody& pb = *b.body;
    if (pb.isKinematic != b.kinematic) {
        bodyKinematicChanged(pb);
    }
    float mass = std::max(pb.mass, kMinMass);
    if (!(pb.centerOfMass == b.com)) {
        b.com = pb.centerOfMass;
        removeBody(w, b);
        w.queueRebuild(b);
    }
    if (b.dirty) {
        b.mass = mass;
        b.gravity = pb.useGravity;
        b.freeze = pb.freezeRotation;
        b.drag = pb.drag;
        b.angularDrag = pb.angularDrag;
        return; // the rebuild applies everything
    }
    if (mass != b.mass) {
        b.mass = mass;
        applyMass(b);
        b.rb->activate();
    }
    if (pb.useGravity != b.gravity) {
        b.gravity = pb.useGravity;
        b.rb->setFlags(b.gravity ? 0 : BT_DISABLE_WORLD_GRAVITY);
        b.rb->setGravity(b.gravity && !b.kinematic ? w.world.getGravity() : btVector3(0, 0, 0));
        b.rb->activate();
    }
    if (pb.freezeRotation != b.freeze) {
        b.freeze = pb.freezeRotation;
        b.rb->setAngularFactor(b.freeze ? 0 : 1);
        if (b.freeze) {
            b.rb->setAngularVelocity(btVector3(0, 0, 0));
        }
    }
    if (pb.drag != b.drag || pb.angularDrag != b.angularDrag) {
        b.drag = pb.drag;
        b.angularDrag = pb.angularDrag;
        b.rb->setDamping(std::clamp(b.drag, 0.0f, 1.0f), std::clamp(b.angularDrag, 0.0f, 1.0f));
    }
    GameObject& go = pb.gameObject();
    std::uint64_t stamp = go.transform().changeStamp();
    if (stamp == b.stamp) {
        return;
    }
    b.stamp = stamp;
    w.setDepth(b, depthOf(go));
    if (!(lossyScale(go) == b.scale)) {
        removeBody(w, b);
        w.queueRebuild(b);
        return;
    }
    // A teleport: velocities are kept, as when the level setup places the truck.
    btTransform pose = bodyPose(b);
    w.wakeTouching(b.rb.get());
    b.rb->setWorldTransform(pose);
    b.rb->setInterpolationWorldTransform(pose);
    if (!b.kinematic) {
        b.rb->activate();
    }
    w.world.updateSingleAabb(b.rb.get());
    for (ColliderRec* t : b.triggers) {
        setObjectPose(w, *t);
        t->stamp = t->collider->gameObject().transform().changeStamp();
    }
}

void PhysicsWorld::sync() {
    Impl& w = *impl_;
    // What moved since the last step, and the bodies whose fields game code may
    // have written directly: the awake and the kinematic ones.
    objects_.takeMoved(w.moved);
    for (const Handle<GameObject>& h : w.moved) {
        if (GameObject* go = h.get()) {
            w.checkSubtree(*go, this);
        }
    }
    for (BodyRec* b : w.awakeBodies) {
        w.checkBody(*b);
    }
    for (BodyRec* b : w.kinematics) {
        w.checkBody(*b);
    }
    for (BodyRec* b : w.rebuilds) {
        w.checkBody(*b); // new or reshaped: its fields as they are now
    }
    for (BodyRec* b : w.bodyChecks) {
        for (ColliderRec* c : b->solids) {
            w.checkCollider(*c);
        }
        for (ColliderRec* c : b->triggers) {
            w.checkCollider(*c);
        }
    }

    // Colliders first, then bodies, each off a list of its own so that a record
    // dropped on the way leaves the list it is on.
    w.colliderWork.swap(w.colliderChecks);
    for (ColliderRec* c : w.colliderWork) {
        c->queued = false;
    }
    for (std::size_t i = 0; i < w.colliderWork.size(); ++i) {
        checkCollider(*w.colliderWork[i]);
    }
    w.colliderWork.clear();

    w.bodyWork.swap(w.bodyChecks);
    for (BodyRec* b : w.bodyWork) {
        b->queued = false;
    }
    for (std::size_t i = 0; i < w.bodyWork.size(); ++i) {
        BodyRec& b = *w.bodyWork[i];
        if (!b.body) {
            // Its component died without telling us (never expected).
            dropBodyRecord(b);
            std::erase_if(w.bodyStore, [&](const auto& r) { return r.get() == &b; });
            continue;
        }
        if (b.enabled) {
            checkBodyFields(b);
        }
    }
    w.bodyWork.clear();

    for (std::size_t i = 0; i < w.pending.size(); ++i) {
        ColliderRec* c = w.pending[i];
        if (c->collider) {
            attach(w, *c);
        }
    }
    w.pending.clear();

    w.bodyWork.swap(w.rebuilds);
    for (BodyRec* b : w.bodyWork) {
        b->rebuild = false;
        if (b->enabled && b->dirty && b->body) {
            rebuildBody(w, *b);
            for (ColliderRec* t : b->triggers) {
                setObjectPose(w, *t);
            }
        }
    }
    w.bodyWork.clear();
}

// Poses back to the transforms: bodies Bullet moved in this step and those that
// fell asleep in it (their last pose), then bodies below other objects, parents
// first (their local pose changed with their parent's).
void PhysicsWorld::writeBack() {
    Impl& w = *impl_;
    w.written.clear();
    for (BodyRec* b : w.moving) {
        b->movedAt = steps_;
    }
    auto topLevel = [](const BodyRec* b) { return b->inWorld && !b->kinematic && b->depth == 0; };
    for (BodyRec* b : w.moving) {
        if (topLevel(b)) {
            writePose(*b);
            w.written.push_back(b);
            b->awake = true;
        }
    }
    for (BodyRec* b : w.awakeBodies) {
        if (topLevel(b) && b->awake && b->movedAt != steps_) {
            writePose(*b);
            w.written.push_back(b);
            b->awake = false;
        }
    }
    // Insertion sort by depth: stable, in place, and the list is nearly always sorted.
    for (std::size_t i = 1; i < w.nested.size(); ++i) {
        BodyRec* b = w.nested[i];
        std::size_t j = i;
        for (; j > 0 && w.nested[j - 1]->depth > b->depth; --j) {
            w.nested[j] = w.nested[j - 1];
        }
        w.nested[j] = b;
    }
    for (BodyRec* b : w.nested) {
        if (!b->inWorld || b->kinematic) {
            continue;
        }
        bool active = b->rb->isActive();
        if (active || b->awake || b->body->gameObject().transform().changeStamp() != b->stamp) {
            writePose(*b);
            w.written.push_back(b);
        }
        b->awake = active;
    }
    for (BodyRec* b : w.written) {
        b->stamp = b->body->gameObject().transform().changeStamp();
        for (ColliderRec* c : b->solids) {
            c->stamp = c->collider->gameObject().transform().changeStamp();
        }
        for (ColliderRec* t : b->triggers) {
            setObjectPose(w, *t);
            t->stamp = t->collider->gameObject().transform().changeStamp();
        }
    }
    // These moves came from Bullet: nothing to bring back to it.
    objects_.takeMoved(w.movedByStep);
    w.movedByStep.clear();
    std::swap(w.awakeBodies, w.written);
}

void PhysicsWorld::fixedStep(double dt) {
    Impl& w = *impl_;
    sync();
    w.moving.clear();
    w.world.stepSimulation(static_cast<btScalar>(dt), 0, static_cast<btScalar>(dt));
    ++steps_;
    writeBack();
    w.scanContacts();
    w.reportContacts(objects_);
}

} // namespace eng
