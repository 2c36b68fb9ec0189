// The engine's audio output through SDL2_mixer: WAV and OGG clips, one track per
// audio source (play restarts it, stop ends it, loop repeats it), one-shots on
// free tracks beside them, source and listener volumes applied every frame so
// changes reach sounds already playing. A source that is switched off or
// destroyed falls silent.
// Does not support: 3D positioning or panning, pitch, streaming music (clips are
// decoded whole), more than kTracks sounds at once (the rest are dropped, logged once).
#pragma once

#include "engine/audio/Audio.h"
#include "engine/core/Handle.h"

#include <SDL_mixer.h>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace eng {
class Engine;
}

namespace frontend {

class SdlAudio : public eng::AudioOutput {
public:
    static constexpr int kTracks = 32;
    static constexpr int kRate = 44100;

    // Opens the default audio device and becomes the engine's audio output; nullptr
    // (and one log line) when there is no audio device: the game then runs silent.
    static std::unique_ptr<SdlAudio> open(eng::Engine& engine);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // Once per frame, after the engine frame: volumes, finished and orphaned tracks.
    void update();

    void play(const eng::AudioSource& source, const eng::AudioClip& clip, float volume,
              bool loop) override;
    void playOneShot(const eng::AudioClip& clip, float volume) override;
    void stop(const eng::AudioSource& source) override;
    bool isPlaying(const eng::AudioSource& source) const override;

    // Tracks sounding now (finished ones are noticed by update()).
    int playingTracks() const;

private:
    struct Track {
        bool used = false;
        bool oneShot = false;
        eng::Handle<const eng::AudioSource> source; // the source of a play()
        float volume = 1;                           // a one-shot's own volume
    };
    explicit SdlAudio(eng::Engine& engine);
    Mix_Chunk* chunk(const std::string& path);
    int start(Mix_Chunk* c, bool loop, float volume);
    int trackOf(const eng::AudioSource& source) const;
    void applyVolume(int channel, float volume) const;

    eng::Engine& engine_;
    std::filesystem::path contentDir_;
    std::map<std::string, Mix_Chunk*> chunks_; // nullptr: failed to load (logged once)
    std::vector<Track> tracks_;
    bool warnedFull_ = false;
};

} // namespace frontend
