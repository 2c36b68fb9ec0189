#include "game/mission/resumevolume.h"

#include "engine/Audio.h"
#include "game/flow/sceneManager.h"

void resumevolume::start() {
    if (!sceneManager::mute) {
        eng::AudioListener::setVolume(1);
    }
}
