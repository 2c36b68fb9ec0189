// Registers every component and record type of the advertising layer with the engine's
// reflection registry (names, fields, class-wide fields, operations). Idempotent.
// Each type registers itself beside its class (registerType); this calls them in order.
#pragma once

namespace hauler::ads {

void registerAdsTypes();

} // namespace hauler::ads
