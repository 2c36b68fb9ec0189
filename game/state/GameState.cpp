/*
 * Finds the run's state through the current engine at every call, and supplies the default
 * test-device list.
 */
#include "game/state/GameState.h"

#include "engine/run/Engine.h"
#include "platform/adnet/Types.h"

namespace hauler {

std::vector<std::string> AdsState::defaultTestDeviceIds() {
    return {std::string(adnet::kSimulatedDeviceId), "6D2E0C4A9B1F47E38A5C0D9E2F71B46C"};
}

GameState& gameState() {
    return eng::Engine::current().runState().get<GameState>();
}

} // namespace hauler
