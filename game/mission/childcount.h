// A cargo component without fields or behaviour, declared by the game for its scenes.
#pragma once

#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"

namespace hauler::mission {

class childcount : public eng::Component {
public:
    // Registers the type under its authored name.
    static void registerType(eng::TypeRegistry& r) { r.component<childcount>("childcount"); }
};

} // namespace hauler::mission
