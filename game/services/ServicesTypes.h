// Registers the device and display services' component and record types with the engine's
// reflection registry, under the names scene files use.
// Each type registers itself beside its class (registerType); this calls them in order.
#pragma once

namespace hauler::services {

void registerServicesTypes();

} // namespace hauler::services
