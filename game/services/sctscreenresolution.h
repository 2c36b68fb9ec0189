// Pins the screen to one fixed resolution, full screen, on every frame while it is active.
#pragma once

#include "engine/core/Component.h"

namespace eng {
class TypeRegistry;
}

namespace hauler::services {

class sctscreenresolution : public eng::Component {
public:
    // Registers the type, its fields and operations under its authored name.
    static void registerType(eng::TypeRegistry& r);

    int witdth = 0;
    int height1 = 0;

    void update() override;
};

} // namespace hauler::services
