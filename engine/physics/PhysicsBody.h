// A rigid body simulated by the physics world. Its shape is made of the
// colliders on its object and on children that have no body of their own.
//
// Fields may be written at any time (scene files, game code, scenarios); the
// world picks the change up at its next step. A sleeping body is not looked at
// each step: game code that writes a field of a body that may be asleep calls
// wakeUp() (writes through the registry, scene files and scenarios, need not).
// setKinematic applies at once.
// Moving the object through its transform teleports the body; after every
// step the body's pose is written back to the transform.
#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"

class btRigidBody;

namespace eng {

namespace detail {
struct BodyRec;
struct RecAccess;
} // namespace detail

class PhysicsBody : public Component {
public:
    float mass = 1;           // kilograms
    bool isKinematic = false; // moved only through its transform; pushes, is not pushed
    bool useGravity = true;
    bool freezeRotation = false; // collisions do not turn it
    float drag = 0;              // linear damping, fraction of velocity lost per second
    float angularDrag = 0.05f;   // the same for turning
    Vec3 centerOfMass;           // in the object's local units

    WorldRecord worldRecord() const override { return WorldRecord::Body; }

    void setKinematic(bool kinematic);
    // World units per second. Zero while the body is outside the world.
    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    // Radians per second about world axes.
    Vec3 angularVelocity() const;
    void setAngularVelocity(Vec3 w);
    // True once the body came to rest and the world stopped simulating it.
    bool isSleeping() const;
    void wakeUp();
    // True while the body takes part in the simulation (enabled on an active object).
    bool inWorld() const;

    // For physics add-ons (the vehicle package): the Bullet body, or nullptr before the
    // first enable. It stays the same object until this component is destroyed; it is
    // in the Bullet world only while inWorld() after a sync. Wake it (activate()) before
    // giving it a velocity or a force: the world's step does not look at sleeping bodies.
    btRigidBody* bulletBody() const;

    void onEnable() override;
    void onDisable() override;
    void onFieldWritten() override;
    void onDestroy() override;

private:
    friend struct detail::RecAccess;
    detail::BodyRec* rec_ = nullptr; // owned by the physics world, from the first enable on
};

} // namespace eng
