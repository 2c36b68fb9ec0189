// The completion zone: the first entry of the truck (tag "Player") ends the
// level. It disarms itself and failure, mutes the sound, takes the steering
// wheel away and sets the target counter to 0; the truck is frozen 1 s and the
// completion panel shown 3 s (game time) after the entry.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/time/Sequence.h"

namespace eng {
class TypeRegistry;
}

namespace hauler::mission {

class levelcomplete : public eng::Component {
public:
    // Registers the type, its fields and operations under its authored name.
    static void registerType(eng::TypeRegistry& r);

    // --- authored, in declaration order ---
    eng::Handle<eng::GameObject> complete;
    eng::Handle<eng::PhysicsBody> Temp; // the body of the object that entered
    bool flag = true;                   // armed until the first valid entry

    void start() override;
    void onTriggerEnter(eng::Collider& other) override;

private:
    eng::Sequence enablecomplete();
};

} // namespace hauler::mission
