#include "game/flow/quitscript.h"

#include "engine/io/Device.h"
#include "platform/touch/TouchInput.h"

void quitscript::update() {
    if (touch::getKeyDown("Escape")) {
        eng::Application::quit();
    }
}
