/*
 * Enters an enabled collider into the current engine's physics world and reports its disabling to
 * the world its record names.
 */
#include "engine/Collider.h"

#include "engine/Engine.h"
#include "engine/PhysicsRecords.h"
#include "engine/PhysicsWorld.h"

namespace eng {

PhysicsBody* Collider::attachedBody() const {
    return rec_ && rec_->body ? rec_->body->body.get() : nullptr;
}

void Collider::onEnable() {
    Engine::current().physics().colliderEnabled(*this);
}

void Collider::onDisable() {
    // Without a record there is no world to tell.
    if (rec_) {
        rec_->world->colliderDisabled(*this);
    }
}

} // namespace eng
