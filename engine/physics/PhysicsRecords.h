// Internal to the engine's physics: the world's records of bodies and
// colliders, which Bullet's user pointers point at. Not for game code.
#pragma once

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
};

struct BodyRec : Owner {
    BodyRec() : Owner(Kind::Body) {}
    Handle<PhysicsBody> body;
    PhysicsWorld* world = nullptr;
    std::unique_ptr<btRigidBody> rb;
    std::unique_ptr<btCompoundShape> compound;
    btEmptyShape empty;
    std::vector<ColliderRec*> solids; // compound child order
    std::vector<ColliderRec*> triggers;
    std::size_t index = 0; // in Impl::bodies while enabled
    bool enabled = false;
    bool inWorld = false;
    bool dirty = true; // shape to rebuild; out of the Bullet world until then
    bool awake = false;
    int depth = 0;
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
