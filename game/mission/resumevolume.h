// Restores full volume when it starts, unless the player muted the sound.
#pragma once

#include "engine/core/Component.h"

namespace eng {
class TypeRegistry;
}

namespace hauler::mission {

class resumevolume : public eng::Component {
public:
    // Registers the type, its fields and operations under its authored name.
    static void registerType(eng::TypeRegistry& r);

    void start() override;
};

} // namespace hauler::mission
