#include "game/mission/TruckController.h"

#include "engine/core/Engine.h"

void TruckController::hideChooser() {
    // Without a chooser on screen there is nothing to hide; the choice still counts.
    panelseting = eng::find("conrolchose");
    if (panelseting) {
        panelseting->setActive(false);
    }
}

void TruckController::enablesteering() {
    hideChooser();
    useSteeringWheel = true;
}

void TruckController::enablesbutton() {
    hideChooser();
    useSteeringWheel = false;
}

void TruckController::enabletilt() {
    hideChooser();
    useTiltSteering = true;
    useSteeringWheel = false;
}
