// Registers the flow's component types (fields, class-wide fields and public
// operations, under their authored names) in the reflection registry.
// Each type registers itself beside its class (registerType); this calls them in order.
#pragma once

namespace hauler::flow {

void registerFlowTypes();

} // namespace hauler::flow
