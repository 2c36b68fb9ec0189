/*
 * Holds the one shared input object, created on first call.
 */
#include "platform/vehicle/DriveInput.h"

namespace vehicle {

std::shared_ptr<ScriptedDriveInput> playerInput() {
    static const auto input = std::make_shared<ScriptedDriveInput>();
    return input;
}

} // namespace vehicle
