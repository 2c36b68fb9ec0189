/*
 * Polls the key once per frame while active, and quits without asking or saving anything itself.
 */
#include "game/flow/quitscript.h"

#include "engine/io/Device.h"
#include "engine/reflect/Reflect.h"
#include "platform/touch/TouchInput.h"

namespace hauler::flow {

void quitscript::update() {
    if (touch::getKeyDown("Escape")) {
        eng::Application::quit();
    }
}

void quitscript::registerType(eng::TypeRegistry& r) {
    r.component<quitscript>("quitscript");
}

} // namespace hauler::flow
