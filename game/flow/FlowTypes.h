// Registers the flow's component types (fields, class-wide fields and public
// operations, under their authored names) in the reflection registry.
#pragma once

void registerFlowTypes();
