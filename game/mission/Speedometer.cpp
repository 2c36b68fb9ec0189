/*
 * Reads the truck's controller each frame and rewrites the readout on a change; the starting value
 * of -1 makes even a standing truck's 0 get written.
 */
#include "game/mission/Speedometer.h"

#include "engine/reflect/Reflect.h"

#include <cmath>
#include <string>

namespace hauler::mission {

void Speedometer::update() {
    if (!truck || !readout) {
        return;
    }
    // Kept once found; until then the search is repeated every frame.
    if (!controller_) {
        controller_ = truck->getComponent<vehicle::TruckController>();
        if (!controller_) {
            return;
        }
    }
    // For example, -11.7 m/s gives 42.12, shown as 42.
    int kmh = static_cast<int>(std::lround(std::fabs(controller_->speed()) * 3.6f));
    if (kmh != shown_) {
        shown_ = kmh;
        readout->text = std::to_string(kmh) + " km/h";
    }
}

void Speedometer::registerType(eng::TypeRegistry& r) {
    r.component<Speedometer>("Speedometer")
        .field("truck", &Speedometer::truck)
        .field("readout", &Speedometer::readout);
}

} // namespace hauler::mission
