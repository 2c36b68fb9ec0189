// The engine's audio output through SDL2_mixer: WAV and OGG clips, one track per
// audio source (play restarts it, stop ends it, loop repeats it), one-shots on
// free tracks beside them, source and listener volumes applied every frame so
// changes reach sounds already playing. A source's clip is played through a
// resampler of our own (a mixer effect over a silent carrier), so its pitch follows
// the source every frame too. A source that is switched off or destroyed falls silent.
// Does not support: 3D positioning or panning, pitch on one-shots, streaming music
// (clips are decoded whole), more than kTracks sounds at once (the rest are dropped,
// logged once).
#pragma once

#include "engine/audio/Audio.h"
#include "engine/core/Handle.h"

#include <SDL_mixer.h>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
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

    // Once per frame, after the engine frame: volumes, pitches, finished and orphaned
    // tracks.
    void update();

    void play(const eng::AudioSource& source, const eng::AudioClip& clip, float volume,
              bool loop) override;
    void playOneShot(const eng::AudioClip& clip, float volume) override;
    void stop(const eng::AudioSource& source) override;
    bool isPlaying(const eng::AudioSource& source) const override;
    double secondsOut() const override;

    // Tracks sounding now (finished ones are noticed by update()).
    int playingTracks() const;

private:
    // A source's clip as the resampler plays it. The mixer thread reads and advances
    // it while its track plays; this thread writes it only while the track is silent,
    // apart from the two atomics.
    struct Voice {
        const Mix_Chunk* clip = nullptr; // in the device's format
        double position = 0;             // sample frames into the clip
        bool loop = false;
        int channels = 2;
        std::atomic<float> pitch{1};
        std::atomic<bool> ended{false}; // a clip that does not loop has played out
    };
    struct Track {
        bool used = false;
        bool oneShot = false;
        eng::Handle<const eng::AudioSource> source; // the source of a play()
        float volume = 1;                           // a one-shot's own volume
    };
    explicit SdlAudio(eng::Engine& engine, int rate, int channels);
    Mix_Chunk* chunk(const std::string& path);
    int freeTrack();
    int trackOf(const eng::AudioSource& source) const;
    void applyVolume(int channel, float volume) const;
    void release(int channel);
    static void resample(int channel, void* stream, int length, void* voice);
    static void countOut(void* self, Uint8* stream, int length);

    eng::Engine& engine_;
    std::filesystem::path contentDir_;
    int rate_;
    int channels_;
    std::map<std::string, Mix_Chunk*> chunks_; // nullptr: failed to load (logged once)
    std::vector<Track> tracks_;
    std::unique_ptr<Voice[]> voices_; // one per track
    std::vector<std::int16_t> silence_;
    Mix_Chunk* carrier_ = nullptr; // silence, looped under every voice
    std::atomic<std::uint64_t> bytesOut_{0};
    bool warnedFull_ = false;
};

} // namespace frontend
