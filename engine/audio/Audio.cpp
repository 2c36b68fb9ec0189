#include "engine/audio/Audio.h"

#include "engine/core/Engine.h"
#include "engine/reflect/Reflect.h"

namespace eng {

void AudioSystem::recordPlay(const std::string& clip, float volume, double realTime) {
    plays_.push_back({clip, volume, realTime});
    ++counts_[clip];
}

int AudioSystem::playCount(const std::string& clip) const {
    auto it = counts_.find(clip);
    return it == counts_.end() ? 0 : it->second;
}

void AudioSource::play() {
    if (!clip) {
        return;
    }
    Engine& e = gameObject().engine();
    e.audio().recordPlay(clip->path, volume, e.clock().realTime);
    if (AudioOutput* out = e.audio().output()) {
        out->play(*this, *clip, volume, loop);
    }
}

void AudioSource::stop() {
    Engine* e = Engine::currentOrNull(); // also called while the engine shuts down
    if (AudioOutput* out = e ? e->audio().output() : nullptr) {
        out->stop(*this);
    }
}

bool AudioSource::isPlaying() const {
    AudioOutput* out = gameObject().engine().audio().output();
    return out && out->isPlaying(*this);
}

void AudioSource::playOneShot(const AudioClipRef& other, float volumeScale) {
    if (!other) {
        return;
    }
    Engine& e = gameObject().engine();
    e.audio().recordPlay(other->path, volume * volumeScale, e.clock().realTime);
    if (AudioOutput* out = e.audio().output()) {
        out->playOneShot(*other, volume * volumeScale);
    }
}

namespace AudioListener {
float volume() {
    return Engine::current().audio().listenerVolume();
}
void setVolume(float v) {
    Engine::current().audio().setListenerVolume(v);
}
} // namespace AudioListener

void AudioSource::registerType(TypeRegistry& r) {
    r.component<AudioSource>("AudioSource")
        .field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("loop", &AudioSource::loop)
        .op("play", &AudioSource::play)
        .op("stop", &AudioSource::stop);
}

} // namespace eng
