/*
 * Hands over to another scene on start, by a fixed name that must match the scene's.
 */
#include "game/flow/loadscreeen.h"

#include "engine/reflect/Reflect.h"
#include "engine/scene/Scenes.h"

namespace hauler::flow {

void loadscreeen::start() {
    eng::Scenes::load("playarea 2");
}

void loadscreeen::registerType(eng::TypeRegistry& r) {
    r.component<loadscreeen>("loadscreeen");
}

} // namespace hauler::flow
