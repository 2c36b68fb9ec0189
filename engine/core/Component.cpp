/*
 * Forwards a component's requests to the object and engine that own it, keeping only the enabled
 * flag itself.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/reflect/Reflect.h"

namespace eng {

Transform& Component::transform() const {
    return object_->transform();
}

void Component::setEnabled(bool enabled) {
    if (enabled == enabled_ || destroyed_) {
        return;
    }
    enabled_ = enabled;
    // While the object is being built only the flag changes; the engine is not told.
    if (!object_->building_) {
        object_->engine().componentEnabledChanged(*this);
    }
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && object_->activeInHierarchy();
}

const std::string& Component::typeName() const {
    // Static, so the returned reference stays valid when there is no type.
    static const std::string none;
    return type_ ? type_->name : none;
}

std::string Component::describe() const {
    return (type_ ? type_->name : std::string("component")) + " on " + object_->describe();
}

void Component::startSequence(Sequence sequence) {
    object_->engine().startSequence(*this, std::move(sequence));
}

void Component::stopAllSequences() {
    object_->engine().stopSequences(*this);
}

} // namespace eng
