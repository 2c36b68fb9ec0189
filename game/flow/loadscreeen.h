// Loads the extra scene "playarea 2" as soon as it starts.
#pragma once

#include "engine/core/Component.h"

namespace eng {
class TypeRegistry;
}

namespace hauler::flow {

class loadscreeen : public eng::Component {
public:
    // Registers the type, its fields and operations under its authored name.
    static void registerType(eng::TypeRegistry& r);

    void start() override;
};

} // namespace hauler::flow
