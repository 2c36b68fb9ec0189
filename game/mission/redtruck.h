// Sets the showcase's vehicle number back to 1 when the play scene starts.
#pragma once

#include "engine/core/Component.h"

namespace eng {
class TypeRegistry;
}

namespace hauler::mission {

class redtruck : public eng::Component {
public:
    // Registers the type, its fields and operations under its authored name.
    static void registerType(eng::TypeRegistry& r);

    void start() override;
};

} // namespace hauler::mission
