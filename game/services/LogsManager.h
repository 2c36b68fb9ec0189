// The switch for the engine's diagnostic log: when created it turns the log on or off for
// every later line of the run, in any scene, until another LogsManager switches it again.
#pragma once

#include "engine/core/Component.h"

class LogsManager : public eng::Component {
public:
    bool enableLogs = false;

    void awake() override;
};
