// Quits the app at once when the device's back key (Escape) goes down.
#pragma once

#include "engine/core/Component.h"

namespace eng {
class TypeRegistry;
}

namespace hauler::flow {

class quitscript : public eng::Component {
public:
    // Registers the type, its fields and operations under its authored name.
    static void registerType(eng::TypeRegistry& r);

    void update() override;
};

} // namespace hauler::flow
