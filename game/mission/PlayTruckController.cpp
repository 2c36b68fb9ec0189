/*
 * Adds the player's choice of control scheme to the vehicle controller: each operation first puts
 * the chooser away, then sets the inherited steering flags that select the input.
 */
#include "game/mission/PlayTruckController.h"

#include "engine/reflect/Reflect.h"
#include "engine/run/Engine.h"

namespace hauler::mission {

void PlayTruckController::hideChooser() {
    // Without a chooser on screen there is nothing to hide; the choice still counts.
    panelseting = eng::find("conrolchose");
    if (panelseting) {
        panelseting->setActive(false);
    }
}

void PlayTruckController::enablesteering() {
    hideChooser();
    useSteeringWheel = true;
}

void PlayTruckController::enablesbutton() {
    hideChooser();
    useSteeringWheel = false;
}

// Clears the wheel flag as well as setting tilt, so this choice does not leave both schemes on.
void PlayTruckController::enabletilt() {
    hideChooser();
    useTiltSteering = true;
    useSteeringWheel = false;
}

void PlayTruckController::registerType(eng::TypeRegistry& r) {
    r.component<PlayTruckController>("TruckController")
        .base<vehicle::TruckController>()
        .field("panelseting", &PlayTruckController::panelseting)
        .op("enablesteering", &PlayTruckController::enablesteering)
        .op("enablesbutton", &PlayTruckController::enablesbutton)
        .op("enabletilt", &PlayTruckController::enabletilt);
}

} // namespace hauler::mission
