// Registers TruckController and Autopilot with the reflection registry.
#pragma once

namespace vehicle {

// Idempotent; a game-side subclass registered later under "TruckController"
// (with .base<vehicle::TruckController>()) takes the name over and keeps it.
void registerVehicleTypes();

} // namespace vehicle
