// Hides two cargo objects of the play scene when it starts.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

namespace eng {
class TypeRegistry;
}

namespace hauler::mission {

class manageload : public eng::Component {
public:
    // Registers the type, its fields and operations under its authored name.
    static void registerType(eng::TypeRegistry& r);

    eng::Handle<eng::GameObject> uperbox;
    eng::Handle<eng::GameObject> uperbarel;

    void start() override;
};

} // namespace hauler::mission
