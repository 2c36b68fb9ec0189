// Keeps the minimap's top-down camera above the target (the truck): it follows the
// target's x and z at a fixed height, looking straight down with north up, so the
// map turns neither with the truck nor with the ground under it.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

namespace eng {
class TypeRegistry;
}

namespace hauler::mission {

class MinimapCamera : public eng::Component {
public:
    // Registers the type, its fields and operations under its authored name.
    static void registerType(eng::TypeRegistry& r);

    eng::Handle<eng::GameObject> target;
    float height = 120; // metres above the target

    void lateUpdate() override;
};

} // namespace hauler::mission
