// The minimap toggle: hides the minimap 1.5 game seconds after the level
// starts; each press of the minimap button then shows or hides it.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/time/Sequence.h"

namespace eng {
class TypeRegistry;
}

namespace hauler::mission {

class hidemap : public eng::Component {
public:
    // Registers the type, its fields and operations under its authored name.
    static void registerType(eng::TypeRegistry& r);

    eng::Handle<eng::GameObject> map; // replaced by the object tagged "map" at 1.5 s
    bool mapstate = false;            // the last press showed the minimap

    void hidemap1();

    void start() override;

private:
    eng::Sequence hideminimap();
};

} // namespace hauler::mission
