// Keeps the walk clip "maleWalk" playing on its own object's animation player.
#pragma once

#include "engine/core/Component.h"

namespace eng {
class TypeRegistry;
}

namespace hauler::mission {

class playanimation : public eng::Component {
public:
    // Registers the type, its fields and operations under its authored name.
    static void registerType(eng::TypeRegistry& r);

    void update() override;
};

} // namespace hauler::mission
