/*
 * start() launches a sequence that waits and then plays the clip as a one-shot at volume 1.
 */
#include "game/mission/playaudio.h"

#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/reflect/Reflect.h"

#include <stdexcept>

namespace hauler::mission {

void playaudio::start() {
    startSequence(playaudio1());
}

eng::Sequence playaudio::playaudio1() {
    co_await eng::WaitForSeconds(1.5f);
    // The source is looked up after the wait, so a missing one throws only then, not in start().
    auto* source = getComponent<eng::AudioSource>();
    if (!source) {
        throw std::runtime_error("playaudio needs a sound source on its own object");
    }
    source->playOneShot(message, 1.0f);
}

void playaudio::registerType(eng::TypeRegistry& r) {
    r.component<playaudio>("playaudio").field("message", &playaudio::message);
}

} // namespace hauler::mission
