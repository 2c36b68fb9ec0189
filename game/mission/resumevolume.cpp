/*
 * Reads the run's mute flag once, in start(), and sets the listener volume to 1 when it is clear;
 * otherwise the volume stays as it was.
 */
#include "game/mission/resumevolume.h"

#include "engine/audio/Audio.h"
#include "engine/reflect/Reflect.h"
#include "game/flow/sceneManager.h"
#include "game/state/GameState.h"

namespace hauler::mission {

void resumevolume::start() {
    if (!hauler::gameState().flow.mute) {
        eng::AudioListener::setVolume(1);
    }
}

void resumevolume::registerType(eng::TypeRegistry& r) {
    r.component<resumevolume>("resumevolume");
}

} // namespace hauler::mission
