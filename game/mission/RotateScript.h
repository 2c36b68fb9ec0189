// A constant spin: 5 degrees per frame about the object's own z axis, in the
// negative direction (per frame, so it goes on while the clock stands still).
#pragma once

#include "engine/core/Component.h"

namespace eng {
class TypeRegistry;
}

namespace hauler::mission {

class RotateScript : public eng::Component {
public:
    // Registers the type, its fields and operations under its authored name.
    static void registerType(eng::TypeRegistry& r);

    void update() override;
};

} // namespace hauler::mission
