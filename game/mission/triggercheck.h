// Turns and sizes an object that enters one of the triggers named "1", "2"
// and "3", once per entry.
#pragma once

#include "engine/core/Component.h"
#include "engine/physics/Collider.h"

namespace eng {
class TypeRegistry;
}

namespace hauler::mission {

class triggercheck : public eng::Component {
public:
    // Registers the type, its fields and operations under its authored name.
    static void registerType(eng::TypeRegistry& r);

    void onTriggerEnter(eng::Collider& other) override;
};

} // namespace hauler::mission
