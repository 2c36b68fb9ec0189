// The native banner in a bottom corner while the object is on.
#pragma once

#include "engine/core/Component.h"

namespace eng {
class TypeRegistry;
}

namespace hauler::ads {

class NativeBanner : public eng::Component {
public:
    // Registers the type, its fields and operations under its authored name.
    static void registerType(eng::TypeRegistry& r);

    bool bottomright = false; // true: bottom-right (5), false: bottom-left (4)

    void onEnable() override;
    void onDisable() override;
};

} // namespace hauler::ads
