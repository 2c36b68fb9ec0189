// Switches one object on when it starts (on, not off).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

namespace eng {
class TypeRegistry;
}

namespace hauler::mission {

class boxload : public eng::Component {
public:
    // Registers the type, its fields and operations under its authored name.
    static void registerType(eng::TypeRegistry& r);

    eng::Handle<eng::GameObject> loadtodisable;

    void start() override;
};

} // namespace hauler::mission
