/*
 * Ties a component to its object and, through object_, to the store that runs its lifecycle. Each
 * change is tested against the component's own flags here, then passed to the store, which makes
 * the callbacks and owns the running sequences.
 */
#include "engine/core/Component.h"

#include "engine/core/ComponentType.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectStore.h"
#include "engine/io/Log.h"

namespace eng {

Transform& Component::transform() const {
    return object_->transform();
}

void Component::setEnabled(bool enabled) {
    if (enabled == enabled_ || destroyed_) {
        return;
    }
    enabled_ = enabled;
    // During a build only the flag changes; activateSubtree reads it once the build is finished.
    if (!object_->building_) {
        object_->store_->componentEnabledChanged(*this);
    }
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && object_->activeInHierarchy();
}

const std::string& Component::typeName() const {
    static const std::string none;
    return type_ ? type_->name : none;
}

std::string Component::describe() const {
    return (type_ ? type_->name : std::string("component")) + " on " + object_->describe();
}

std::string Component::describeSequenceOwner() const {
    return handlesValid() ? describe() : std::string("a destroyed component");
}

void Component::startSequence(Sequence sequence) {
    // Only the object's state counts: a disabled component on an active object may still start
    // one.
    if (destroyed_ || !object_->activeInHierarchy()) {
        Log::error("a timed sequence cannot start on " + describe() + ": the object is inactive");
        return; // the sequence's coroutine goes with it, unstarted
    }
    object_->store_->sequences_.start(*this, std::move(sequence));
}

void Component::stopAllSequences() {
    object_->store_->sequences_.stop(*this);
}

} // namespace eng
