// The physics world of one engine (Bullet underneath). Steps of 0.02 game
// seconds run as the engine's fixed steps, after the fixed-update callbacks;
// no step runs while the time scale is 0. Each step:
//   1. sync: bodies and colliders switched on or off, fields written, objects
//      moved through their transforms since the last step are brought over
//      (what changed is known from work lists, not by visiting everything);
//   2. the Bullet step;
//   3. body poses are written back to the transforms;
//   4. contacts that started in this step are reported: trigger-enter on the
//      trigger collider's object (with the entering collider), collision-enter
//      on both objects of two solid colliders that started touching (and on the
//      objects of their bodies when those differ).
// Components reach the world through their object's engine (Subsystems::physics()).
#pragma once

#include "engine/core/FrameHook.h"
#include "engine/math/Math.h"

#include <cstdint>
#include <memory>
#include <vector>

class btDiscreteDynamicsWorld;

namespace eng {

class Collider;
class GameObject;
class ObjectStore;
class PhysicsBody;
namespace detail {
struct BodyRec;
struct ColliderRec;
} // namespace detail

class PhysicsWorld : public FrameHook {
public:
    // The world of the objects in `objects`: it takes their moved list and calls their
    // trigger and collision callbacks.
    explicit PhysicsWorld(ObjectStore& objects);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    Vec3 gravity() const { return gravity_; }
    void setGravity(Vec3 g);

    void fixedStep(double dt) override;
    // Brings Bullet in line with the components now (every step starts with it).
    void sync();

    // Bodies and colliders taking part (after the last sync).
    std::size_t bodyCount() const;
    std::size_t colliderCount() const;
    std::uint64_t stepCount() const { return steps_; }

    // For physics add-ons (the vehicle package). Valid for the world's life.
    btDiscreteDynamicsWorld& bulletWorld();

    // --- called by the components ---
    void bodyEnabled(PhysicsBody& body);
    void bodyDisabled(PhysicsBody& body);
    void bodyDestroyed(PhysicsBody& body);
    void bodyKinematicChanged(PhysicsBody& body);
    void colliderEnabled(Collider& collider);
    void colliderDisabled(Collider& collider);
    // A field was written (through the registry, or before waking a body): the
    // next step compares it with what Bullet has.
    void bodyChanged(PhysicsBody& body);
    void colliderChanged(Collider& collider);
    // Makes room for this many colliders and bodies to join: the world's lists and spare
    // records, so that switching a built level's objects on later allocates no records or
    // list space of the world's own (Bullet's objects are made then).
    void reserve(std::size_t colliders, std::size_t bodies);

    // Bullet's side; defined in PhysicsWorld.cpp only.
    struct Impl;

private:
    void claimColliders(GameObject& go, bool top);
    void dropBodyRecord(detail::BodyRec& b);
    void dropColliderRecord(detail::ColliderRec& c);
    void checkCollider(detail::ColliderRec& c);
    void checkBodyFields(detail::BodyRec& b);
    void writeBack();

    ObjectStore& objects_;
    Vec3 gravity_{0, -9.81f, 0};
    std::uint64_t steps_ = 0;
    std::unique_ptr<Impl> impl_;
};

} // namespace eng
