// The game flow: start-up screens, main menu, level selection and the scene
// transitions between the menu and the play scene.
#include "app/AppModule.h"
#include "game/flow/FlowTypes.h"

using namespace hauler::flow;

namespace app {

namespace {

class FlowModule : public AppModule {
public:
    const char* name() const override { return "flow"; }
    void registerTypes() override { registerFlowTypes(); }
};

} // namespace

std::unique_ptr<AppModule> makeFlowModule() {
    return std::make_unique<FlowModule>();
}

} // namespace app
