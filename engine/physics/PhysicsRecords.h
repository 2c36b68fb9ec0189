// Internal to the engine's physics: the world's records of bodies and
// colliders, which Bullet's user pointers point at. Not for game code.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/math/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsBody.h"

#include <btBulletDynamicsCommon.h>
#include <cstdint>
#include <memory>
#include <vector>

namespace eng {

class PhysicsWorld;

namespace detail {

struct BodyRec;

// What a Bullet user pointer points at.
struct Owner {
    enum class Kind : std::uint8_t { Body, Collider } kind;
    explicit Owner(Kind k) : kind(k) {}
};

struct ColliderRec : Owner {
    ColliderRec() : Owner(Kind::Collider) {}
    Handle<Collider> collider;
    Handle<GameObject> owner; // the collider's object, which carries a watcher for it
    PhysicsWorld* world = nullptr;
    std::uint64_t key = 0; // slot and generation: identifies the collider in contact pairs
    std::size_t index = 0; // in Impl::colliders
    bool pending = true;   // waiting for the next sync to find its body
    BodyRec* body = nullptr;
    // As built:
    ColliderShape shape;
    Vec3 center;
    bool trigger = false;
    Vec3 scale{1, 1, 1};
    btTransform local = btTransform::getIdentity(); // solid on a body: pose in the body's frame
    std::uint64_t stamp = 0;
    std::unique_ptr<btCollisionShape> btShape;
    std::unique_ptr<btCollisionObject> object; // static solids and all triggers
    bool warnedHull = false;
    bool queued = false; // on the list of colliders the next sync looks at
};

// Bullet tells a body's motion state its new pose after each step in which the
// body was simulated (awake and dynamic): that is how the world learns which
// poses to write back without visiting every body.
struct BodyMotion : btMotionState {
    BodyRec* rec = nullptr;
    std::vector<BodyRec*>* moving = nullptr; // the world's list of bodies simulated this step
    void getWorldTransform(btTransform& pose) const override;
    void setWorldTransform(const btTransform& pose) override;
};

struct BodyRec : Owner {
    BodyRec() : Owner(Kind::Body) {}
    Handle<PhysicsBody> body;
    Handle<GameObject> object;      // the body's object, which carries a watcher while enabled
    const GameObject* on = nullptr; // the same while enabled, counted in Impl::bodyObjects
    PhysicsWorld* world = nullptr;
    BodyMotion motion;
    std::unique_ptr<btRigidBody> rb;
    std::unique_ptr<btCompoundShape> compound;
    btEmptyShape empty;
    std::vector<ColliderRec*> solids; // compound child order
    std::vector<ColliderRec*> triggers;
    std::size_t index = 0; // in Impl::bodies while enabled
    bool enabled = false;
    bool inWorld = false;
    bool dirty = true;    // shape to rebuild; out of the Bullet world until then
    bool awake = false;   // written back in the last step
    bool queued = false;  // on the list of bodies the next sync looks at
    bool rebuild = false; // on the list of bodies to rebuild
    bool nested = false;  // on the list of bodies below another object (depth > 0)
    int depth = 0;
    std::uint64_t movedAt = 0; // the world's step count when Bullet last moved it
    // As applied:
    float mass = 1;
    bool kinematic = false;
    bool gravity = true;
    bool freeze = false;
    float drag = 0;
    float angularDrag = 0;
    Vec3 com;
    Vec3 scale{1, 1, 1};
    std::uint64_t stamp = 0;
};

// The world's way to the record pointer that each component carries.
struct RecAccess {
    static BodyRec*& of(PhysicsBody& b) { return b.rec_; }
    static ColliderRec*& of(Collider& c) { return c.rec_; }
};

} // namespace detail

} // namespace eng
