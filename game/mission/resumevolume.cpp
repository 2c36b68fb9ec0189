#include "game/mission/resumevolume.h"

#include "engine/audio/Audio.h"
#include "game/flow/sceneManager.h"
#include "game/state/GameState.h"

void resumevolume::start() {
    if (!hauler::gameState().flow.mute) {
        eng::AudioListener::setVolume(1);
    }
}
