// A counted target: adds one to the level's target counter when it starts.
#pragma once

#include "engine/core/Component.h"

namespace eng {
class TypeRegistry;
}

class enemycount : public eng::Component {
public:
    // Registers the type, its fields and operations under its authored name.
    static void registerType(eng::TypeRegistry& r);

    void start() override;
};
