// A part of the game that the executable wires in: it registers its types,
// takes part in the frame, and may add scenario commands. The game's four
// subsystems (services, ads, flow, mission) each have one module here; a module
// also wires the platform libraries its subsystem runs on (makeModules lists them).
#pragma once

#include "app/Options.h"

#include <memory>
#include <vector>

namespace eng {
class Engine;
}

namespace app {

class ScenarioInterpreter;

class AppModule {
public:
    virtual ~AppModule() = default;
    virtual const char* name() const = 0;
    // Registers component and record types (once per process).
    virtual void registerTypes() {}
    // Called once the engine exists, before any frame.
    virtual void attach(eng::Engine& /*engine*/, const Options& /*options*/) {}
    // Called after the last frame, before the engine goes away.
    virtual void detach(eng::Engine& /*engine*/) {}
    virtual void addScenarioCommands(ScenarioInterpreter& /*interpreter*/) {}
    // Stored objects (content/resources) the game makes whatever its scenes hold, so that
    // --check-content refuses content without them as a boot would.
    virtual std::vector<const char*> requiredPrefabs() const { return {}; }
};

// Every module of this build, in dependency order.
std::vector<std::unique_ptr<AppModule>> makeModules();

} // namespace app
