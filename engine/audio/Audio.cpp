/*
 * Records plays and passes them on to the registered output, if there is one, so the counts are
 * the same with or without sound. A source's own clip goes out tied to that source, which lets
 * stop() and isPlaying() find it again, while one-shots go through AudioSystem::playClip with no
 * source. Both routes meet in recordPlay, which keeps the counts and the recent plays.
 */
#include "engine/audio/Audio.h"

#include "engine/core/Subsystems.h"
#include "engine/reflect/Reflect.h"

namespace eng {

namespace {
constexpr std::size_t kClipsFirstCounted = 64;
}

AudioSystem::AudioSystem() {
    counts_.reserve(kClipsFirstCounted);
    plays_.reserve(kRecentPlays);
}

// The clip must not be null, because playCount later reads its path; both callers check first. At
// 256 records the oldest is erased before the new one is added, so the list never outgrows its
// reserved room.
void AudioSystem::recordPlay(const AudioClipRef& clip, float volume, double realTime) {
    if (plays_.size() == kRecentPlays) {
        plays_.erase(plays_.begin());
    }
    plays_.push_back({clip, volume, realTime});
    for (auto& [counted, n] : counts_) {
        if (counted == clip) {
            ++n;
            return;
        }
    }
    counts_.emplace_back(clip, 1);
}

void AudioSystem::playClip(const AudioClipRef& clip, float volume, double realTime) {
    if (!clip) {
        return;
    }
    recordPlay(clip, volume, realTime);
    if (output_) {
        output_->playOneShot(*clip, volume);
    }
}

int AudioSystem::playCount(const std::string& clip) const {
    int n = 0;
    for (const auto& [counted, plays] : counts_) {
        // recordPlay tells clips apart by pointer, so two assets loaded from the same path have
        // separate counts, which are added up here.
        n += counted->path == clip ? plays : 0;
    }
    return n;
}

void AudioSource::play() {
    if (!clip) {
        return;
    }
    Subsystems& e = gameObject().engine();
    e.audio().recordPlay(clip, volume, e.clock().realTime);
    if (AudioOutput* out = e.audio().output()) {
        out->play(*this, *clip, volume, loop);
    }
}

void AudioSource::onEnable() {
    if (playOnAwake) {
        play();
    }
}

void AudioSource::stop() {
    Subsystems* e = Subsystems::currentOrNull(); // also called while the engine shuts down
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
    Subsystems& e = gameObject().engine();
    // The two volumes multiply: a source at 0.5 with a scale of 0.5 plays, and is recorded, at
    // 0.25.
    e.audio().playClip(other, volume * volumeScale, e.clock().realTime);
}

namespace AudioListener {
float volume() {
    return Subsystems::current().audio().listenerVolume();
}
void setVolume(float v) {
    Subsystems::current().audio().setListenerVolume(v);
}
} // namespace AudioListener

void AudioSource::registerType(TypeRegistry& r) {
    r.component<AudioSource>("AudioSource")
        .field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .op("play", &AudioSource::play)
        .op("stop", &AudioSource::stop);
}

} // namespace eng
