// A counted target: adds one to the level's target counter when it starts.
#pragma once

#include "engine/core/Component.h"

namespace eng {
class TypeRegistry;
}

namespace hauler::mission {

class enemycount : public eng::Component {
public:
    // Registers the type, its fields and operations under its authored name.
    static void registerType(eng::TypeRegistry& r);

    void start() override;
};

} // namespace hauler::mission
