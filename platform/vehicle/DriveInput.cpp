#include "platform/vehicle/DriveInput.h"

#include "engine/run/Engine.h"

namespace vehicle {

namespace {
// Kept with the run: a fresh engine starts with the controls let go.
struct PlayerControls {
    std::shared_ptr<ScriptedDriveInput> input = std::make_shared<ScriptedDriveInput>();
};
} // namespace

std::shared_ptr<ScriptedDriveInput> playerInput() {
    return eng::Engine::current().runState().get<PlayerControls>().input;
}

} // namespace vehicle
