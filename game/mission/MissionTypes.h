// Registers the mission's component types (fields, class-wide fields and
// public operations, under their authored names) in the reflection registry.
// It registers the vehicle package's types first (idempotent): the game's
// PlayTruckController takes the name "TruckController" over from them.
#pragma once

void registerMissionTypes();
