// Audio: the global listener volume and audio sources. Every play is counted by
// clip so tests can check them; an AudioOutput (the window frontend's mixer) makes
// them heard. Headless there is none and nothing sounds, but a source's volume and
// pitch are kept as the game sets them.
#pragma once

#include "engine/asset/Asset.h"
#include "engine/core/Component.h"
#include "engine/math/Math.h"

#include <string>
#include <utility>
#include <vector>

namespace eng {

class TypeRegistry;

struct PlayRecord {
    AudioClipRef clip;
    float volume = 1; // source volume x scale
    double realTime = 0;
};

class AudioSource;

// Where sound goes. Volumes are the source's volume (x the one-shot scale); the
// output applies the listener volume itself, so a change reaches sounds already playing,
// and follows a playing source's volume and pitch as they change.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // Starts `clip` on the source's own track, replacing what played there.
    virtual void play(const AudioSource& source, const AudioClip& clip, float volume,
                      bool loop) = 0;
    // Plays `clip` once on a free track, beside whatever plays.
    virtual void playOneShot(const AudioClip& clip, float volume) = 0;
    virtual void stop(const AudioSource& source) = 0;
    virtual bool isPlaying(const AudioSource& source) const = 0;
    // Seconds of sound handed to the device since it opened (silence included).
    virtual double secondsOut() const = 0;
};

class AudioSystem {
public:
    AudioSystem();
    // The output, or nullptr (headless). The output must outlive its registration.
    AudioOutput* output() const { return output_; }
    void setOutput(AudioOutput* output) { output_ = output; }
    float listenerVolume() const { return listenerVolume_; }
    void setListenerVolume(float v) { listenerVolume_ = clamp01(v); }
    void recordPlay(const AudioClipRef& clip, float volume, double realTime);
    // Plays `clip` once at `volume` (x the listener volume), tied to no source: what
    // the interface's buttons play. Recorded like a source's plays.
    void playClip(const AudioClipRef& clip, float volume, double realTime);
    // Plays of the clips with this asset path.
    int playCount(const std::string& clip) const;
    // The most recent plays (at most kRecentPlays), oldest first.
    static constexpr std::size_t kRecentPlays = 256;
    const std::vector<PlayRecord>& plays() const { return plays_; }

private:
    float listenerVolume_ = 1;
    // Plays by clip, in the order first played. Room for both lists is made up front, so a
    // play allocates nothing.
    std::vector<std::pair<AudioClipRef, int>> counts_;
    std::vector<PlayRecord> plays_;
    AudioOutput* output_ = nullptr;
};

class AudioSource : public Component {
public:
    static void registerType(TypeRegistry& r);
    AudioClipRef clip;
    float volume = 1;
    // Playback speed of play()'s clip: 2 plays it an octave higher in half the time.
    // The output follows changes while it sounds (kMinPitch..kMaxPitch).
    float pitch = 1;
    bool loop = false;
    // play() as the source is switched on (the scene's music).
    bool playOnAwake = false;
    static constexpr float kMinPitch = 0.1f;
    static constexpr float kMaxPitch = 4.0f;

    // Plays `clip` (restarting it).
    void play();
    // Stops what play() started (one-shots play out).
    void stop();
    // Whether play()'s clip is still sounding; always false headless.
    bool isPlaying() const;
    void onEnable() override;
    void onDisable() override { stop(); }
    // Plays another clip over whatever plays, at volume x scale.
    void playOneShot(const AudioClipRef& other, float volumeScale = 1.0f);
};

namespace AudioListener {
float volume();
void setVolume(float v);
} // namespace AudioListener

} // namespace eng
