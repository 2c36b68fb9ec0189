// Registers the mission's component types (fields, class-wide fields and
// public operations, under their authored names) in the reflection registry.
// It registers the vehicle package's types first (idempotent): the game's
// PlayTruckController takes the name "TruckController" over from them.
// Each type registers itself beside its class (registerType); this calls them in order.
#pragma once

namespace hauler::mission {

void registerMissionTypes();

} // namespace hauler::mission
