// Mission gameplay in the executable: the play scene's components (level setup,
// objectives, cargo, completion and failure, pause and controls, cameras, music
// and effects). Registered after the vehicle package, whose truck controller the
// game's PlayTruckController takes over by name.
#include "app/AppModule.h"
#include "app/Scenario.h"
#include "engine/core/GameObject.h"
#include "game/mission/MissionTypes.h"
#include "platform/vehicle/Autopilot.h"

#include <string>

using namespace hauler::mission;

namespace app {

namespace {

class MissionModule : public AppModule {
public:
    const char* name() const override { return "mission"; }
    void registerTypes() override { registerMissionTypes(); }

    // `autopilot PATH WAYPOINTS [SPEED]`: the truck on PATH drives the children of WAYPOINTS
    // in order at up to SPEED m/s (default 8), as a careful driver would; `autopilot PATH
    // off` hands it back to the player's controls.
    void addScenarioCommands(ScenarioInterpreter& si) override {
        si.addCommand("autopilot", [](ScenarioInterpreter& s, const Args& a) {
            ScenarioInterpreter::needArgs(a, 3, 4, "autopilot PATH WAYPOINTS|off [SPEED]");
            eng::GameObject* truck = s.findObject(a[1]);
            if (!truck || !truck->getComponent<vehicle::TruckController>()) {
                ScenarioInterpreter::error("no truck at \"" + a[1] + "\"");
            }
            auto* pilot = truck->getComponent<vehicle::Autopilot>();
            if (a[2] == "off") {
                if (pilot) {
                    pilot->setEnabled(false);
                }
                return;
            }
            eng::GameObject* path = s.findObject(a[2]);
            if (!path || path->children().empty()) {
                ScenarioInterpreter::error("no waypoints below \"" + a[2] + "\"");
            }
            if (!pilot) {
                pilot = &truck->addComponent<vehicle::Autopilot>();
            }
            pilot->setEnabled(false);
            pilot->waypoints.clear();
            for (eng::GameObject* w : path->children()) {
                pilot->waypoints.emplace_back(w);
            }
            if (a.size() == 4) {
                pilot->targetSpeed = static_cast<float>(ScenarioInterpreter::parseNumber(a[3]));
            }
            pilot->arrived = false;
            pilot->setEnabled(true);
        });
    }
};

} // namespace

std::unique_ptr<AppModule> makeMissionModule() {
    return std::make_unique<MissionModule>();
}

} // namespace app
