// The switch for the engine's diagnostic log: when created it turns the log on or off for
// every later line of the run, in any scene, until another LogsManager switches it again.
#pragma once

#include "engine/core/Component.h"

namespace eng {
class TypeRegistry;
}

namespace hauler::services {

class LogsManager : public eng::Component {
public:
    // Registers the type, its fields and operations under its authored name.
    static void registerType(eng::TypeRegistry& r);

    bool enableLogs = false;

    void awake() override;
};

} // namespace hauler::services
