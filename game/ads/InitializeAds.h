// Placed in the first scene: makes the ad service exist from the first frame.
#pragma once

#include "engine/core/Component.h"

namespace eng {
class TypeRegistry;
}

namespace hauler::ads {

class InitializeAds : public eng::Component {
public:
    // Registers the type, its fields and operations under its authored name.
    static void registerType(eng::TypeRegistry& r);

    void awake() override;
};

} // namespace hauler::ads
