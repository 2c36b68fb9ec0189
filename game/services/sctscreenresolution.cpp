/*
 * Requests the authored size again on each update, so a resolution set elsewhere, as by
 * ResolutionScaler, lasts only until this component's next update.
 */
#include "game/services/sctscreenresolution.h"

#include "engine/io/Device.h"
#include "engine/reflect/Reflect.h"

namespace hauler::services {

void sctscreenresolution::update() {
    eng::Screen::setResolution(witdth, height1, true);
}

void sctscreenresolution::registerType(eng::TypeRegistry& r) {
    r.component<sctscreenresolution>("sctscreenresolution")
        .field("witdth", &sctscreenresolution::witdth)
        .field("height1", &sctscreenresolution::height1);
}

} // namespace hauler::services
