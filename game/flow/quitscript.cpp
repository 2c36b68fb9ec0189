#include "game/flow/quitscript.h"

#include "engine/Device.h"
#include "engine/Input.h"

void quitscript::update() {
    if (eng::Input::getKeyDown("Escape")) {
        eng::Application::quit();
    }
}
