#include "game/mission/resumevolume.h"

#include "engine/audio/Audio.h"
#include "game/flow/sceneManager.h"

void resumevolume::start() {
    if (!sceneManager::mute) {
        eng::AudioListener::setVolume(1);
    }
}
