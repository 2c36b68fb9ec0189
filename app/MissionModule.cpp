// Mission gameplay in the executable: the play scene's components (level setup,
// objectives, cargo, completion and failure, pause and controls, cameras, music
// and effects). Registered after the vehicle package, whose truck controller the
// game's PlayTruckController takes over by name.
#include "app/AppModule.h"
#include "game/mission/MissionTypes.h"

using namespace hauler::mission;

namespace app {

namespace {

class MissionModule : public AppModule {
public:
    const char* name() const override { return "mission"; }
    void registerTypes() override { registerMissionTypes(); }
};

} // namespace

std::unique_ptr<AppModule> makeMissionModule() {
    return std::make_unique<MissionModule>();
}

} // namespace app
