// Records progress: from 5 game seconds after the play scene starts, stores
// the running level under the preference key "unlock" every frame while the
// target counter is 0 and the stored value is not above it.
#pragma once

#include "engine/core/Component.h"
#include "engine/time/Sequence.h"

class playarealockmanager : public eng::Component {
public:
    // Its class-wide unlock (never used) is the run's hauler::MissionState.

    int time1 = 0; // 5 once the grace period is over

    void unlockcheck();

    void start() override;
    void update() override;

private:
    eng::Sequence endcheck();
};
