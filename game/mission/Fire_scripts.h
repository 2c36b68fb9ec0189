// Fires a copy of the projectile template from bulletSpawn at 60 units per
// second whenever the primary pointer button goes down; each copy lives 2 s.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

namespace eng {
class TypeRegistry;
}

namespace hauler::mission {

class Fire_scripts : public eng::Component {
public:
    // Registers the type, its fields and operations under its authored name.
    static void registerType(eng::TypeRegistry& r);

    eng::Handle<eng::GameObject> bullet; // the projectile template
    eng::Handle<eng::GameObject> bulletSpawn;

    void update() override;
};

} // namespace hauler::mission
