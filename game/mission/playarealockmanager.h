// Records progress: from 5 game seconds after the play scene starts, stores
// the running level under the preference key "unlock" every frame while the
// target counter is 0 and the stored value is not above it.
#pragma once

#include "engine/core/Component.h"
#include "engine/time/Sequence.h"

namespace eng {
class TypeRegistry;
}

namespace hauler::mission {

class playarealockmanager : public eng::Component {
public:
    // Registers the type, its fields and operations under its authored name.
    static void registerType(eng::TypeRegistry& r);

    // Its class-wide unlock (never used) is the run's hauler::MissionState.

    int time1 = 0; // 5 once the grace period is over

    void unlockcheck();

    void start() override;
    void update() override;

private:
    eng::Sequence endcheck();
};

} // namespace hauler::mission
