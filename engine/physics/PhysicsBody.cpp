/*
 * Passes the component's lifecycle, field changes and velocity calls on to the record that the
 * physics world keeps for it. The link is rec_, which stays null until the first enable, so
 * earlier calls do nothing or return zero. Field writes only ask the world to look at the body
 * again, while velocities go straight to the Bullet body.
 */
#include "engine/physics/PhysicsBody.h"

#include "engine/core/Subsystems.h"
#include "engine/physics/PhysicsRecords.h"
#include "engine/physics/PhysicsWorld.h"

namespace eng {

namespace {
Vec3 fromBt(const btVector3& v) {
    return {static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z())};
}
} // namespace

void PhysicsBody::onEnable() {
    gameObject().engine().physics().bodyEnabled(*this);
}

void PhysicsBody::onDisable() {
    if (rec_) {
        rec_->world->bodyDisabled(*this);
    }
}

void PhysicsBody::onDestroy() {
    if (rec_) {
        rec_->world->bodyDestroyed(*this);
    }
}

void PhysicsBody::onFieldWritten() {
    if (rec_) {
        rec_->world->bodyChanged(*this);
    }
}

void PhysicsBody::setKinematic(bool kinematic) {
    isKinematic = kinematic;
    if (rec_) {
        rec_->world->bodyKinematicChanged(*this);
    }
}

Vec3 PhysicsBody::velocity() const {
    return rec_ && rec_->enabled ? fromBt(rec_->rb->getLinearVelocity()) : Vec3{};
}

void PhysicsBody::setVelocity(Vec3 v) {
    if (rec_ && rec_->enabled) {
        rec_->rb->setLinearVelocity(btVector3(v.x, v.y, v.z));
        rec_->rb->activate();
    }
}

Vec3 PhysicsBody::angularVelocity() const {
    return rec_ && rec_->enabled ? fromBt(rec_->rb->getAngularVelocity()) : Vec3{};
}

void PhysicsBody::setAngularVelocity(Vec3 w) {
    if (rec_ && rec_->enabled) {
        rec_->rb->setAngularVelocity(btVector3(w.x, w.y, w.z));
        rec_->rb->activate();
    }
}

// An enabled body that no sync has put into the Bullet world yet counts as not sleeping, since the
// test needs inWorld.
bool PhysicsBody::isSleeping() const {
    return rec_ && rec_->inWorld && !rec_->rb->isActive();
}

void PhysicsBody::wakeUp() {
    if (rec_ && rec_->enabled) {
        // The forced form also applies to static and kinematic objects, which a plain activate()
        // skips.
        rec_->rb->activate(true);
        rec_->world->bodyChanged(*this); // fields written while it slept apply now
    }
}

bool PhysicsBody::inWorld() const {
    return rec_ && rec_->inWorld;
}

btRigidBody* PhysicsBody::bulletBody() const {
    return rec_ ? rec_->rb.get() : nullptr;
}

} // namespace eng
