// A loading zone: when the truck (tag "Player") drives in, the screen fades,
// the truck is held still and the cargo is shown on it; 4.5 game seconds after
// the entry the truck is released and the zone switches itself off.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/physics/Collider.h"
#include "engine/time/Sequence.h"

namespace eng {
class TypeRegistry;
}

namespace hauler::mission {

class loadbox : public eng::Component {
public:
    // Registers the type, its fields and operations under its authored name.
    static void registerType(eng::TypeRegistry& r);

    // --- authored, in declaration order ---
    eng::Handle<eng::GameObject> load; // the cargo switched on during loading
    eng::Handle<eng::GameObject> fade; // the overlay shown while loading
    eng::Handle<eng::GameObject> car;  // the truck, looked up on entry

    void onTriggerEnter(eng::Collider& other) override;

private:
    eng::Sequence loadluggage();
};

} // namespace hauler::mission
