// A failure watcher on a physical object of the level (the cargo): touching an
// object named exactly "road" or "Terrain" while failure is armed takes the
// steering wheel away, mutes the sound and shows the failure panel "over".
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

namespace eng {
class TypeRegistry;
}

namespace hauler::mission {

class gameover : public eng::Component {
public:
    // Registers the type, its fields and operations under its authored name.
    static void registerType(eng::TypeRegistry& r);

    // Whether failure is armed (class-wide flag) is the run's hauler::MissionState.

    eng::Handle<eng::GameObject> over; // looked up by name when the watcher starts

    void start() override;
    void onCollisionEnter(const eng::Collision& collision) override;
};

} // namespace hauler::mission
