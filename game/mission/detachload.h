// A cargo component without fields or behaviour, declared by the game for its scenes.
#pragma once

#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"

namespace hauler::mission {

class detachload : public eng::Component {
public:
    // Registers the type under its authored name.
    static void registerType(eng::TypeRegistry& r) { r.component<detachload>("detachload"); }
};

} // namespace hauler::mission
