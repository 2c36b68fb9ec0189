/*
 * Passes a collider's enabling, disabling and field writes on to the physics world; without a
 * record in rec_, disabling and field writes do nothing and attachedBody() gives nullptr.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Subsystems.h"
#include "engine/physics/PhysicsRecords.h"
#include "engine/physics/PhysicsWorld.h"

namespace eng {

PhysicsBody* Collider::attachedBody() const {
    return rec_ && rec_->body ? rec_->body->body.get() : nullptr;
}

void Collider::onEnable() {
    gameObject().engine().physics().colliderEnabled(*this);
}

void Collider::onFieldWritten() {
    if (rec_) {
        rec_->world->colliderChanged(*this);
    }
}

void Collider::onDisable() {
    if (rec_) {
        rec_->world->colliderDisabled(*this);
    }
}

} // namespace eng
