/*
 * Plays the engine's sounds on SDL2_mixer channels, with a track and a voice for each channel
 * under the same index. play() loops a silent chunk and registers resample() as the channel's
 * effect, which writes the clip over the silence at the source's pitch; playOneShot() gives the
 * clip to the mixer directly. update() carries volume and pitch changes to running tracks and
 * frees finished ones. The mixer calls resample() and countOut() on its own thread, so what they
 * share with a running game goes through atomics.
 */
#include "frontend/audio/SdlAudio.h"

#include "engine/io/Log.h"
#include "engine/run/Engine.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>

namespace frontend {

namespace {
// Sample frames of the silent carrier a voice's track loops over.
constexpr int kCarrierFrames = 4096;
} // namespace

// The early returns shut down what was already started, since no object exists yet whose
// destructor would do it.
std::unique_ptr<SdlAudio> SdlAudio::open(eng::Engine& engine) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        eng::Log::info(std::string("audio: no audio device (") + SDL_GetError() +
                       "); the game runs silent");
        return nullptr;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    if (driver && std::string(driver) == "dummy") {
        // SDL's stand-in when a machine has no sound: nothing would ever be heard.
        eng::Log::info("audio: no audio device (SDL's dummy driver); the game runs silent");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    if (Mix_OpenAudio(kRate, AUDIO_S16SYS, 2, 1024) != 0) {
        eng::Log::info(std::string("audio: no audio device (") + Mix_GetError() +
                       "); the game runs silent");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // The mixer may take another rate or channel count from the device, never another
    // sample format: clips are converted to 16-bit samples of the device's layout.
    int rate = kRate;
    Uint16 format = AUDIO_S16SYS;
    int channels = 2;
    Mix_QuerySpec(&rate, &format, &channels);
    // Mix_Init returns the flags that are ready, so the OGG bit is tested by itself. Without it
    // audio still opens.
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0) {
        eng::Log::error(std::string("audio: no OGG decoder (") + Mix_GetError() +
                        "); only WAV clips play");
    }
    // The constructor is private, out of reach of std::make_unique. The channel count is kept at 1
    // or more because the resampler divides by it.
    return std::unique_ptr<SdlAudio>(new SdlAudio(engine, rate, std::max(channels, 1)));
}

SdlAudio::SdlAudio(eng::Engine& engine, int rate, int channels)
    : engine_(engine), contentDir_(engine.config().contentDir), rate_(rate), channels_(channels),
      tracks_(static_cast<std::size_t>(kTracks)), voices_(new Voice[kTracks]),
      silence_(static_cast<std::size_t>(kCarrierFrames * channels), 0) {
    Mix_AllocateChannels(kTracks);
    // The chunk points at silence_ and does not copy it, so that vector must not be resized while
    // the carrier is in use. In stereo it holds 4096 * 2 samples, or 16384 bytes.
    carrier_ = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(silence_.data()),
                                 static_cast<Uint32>(silence_.size() * sizeof(std::int16_t)));
    Mix_SetPostMix(&SdlAudio::countOut, this);
    // Comes last, so the engine sees this output only once its channels and carrier are set up.
    engine_.audio().setOutput(this);
}

SdlAudio::~SdlAudio() {
    // Another output may have taken over by now, and that one must stay registered.
    if (engine_.audio().output() == this) {
        engine_.audio().setOutput(nullptr);
    }
    // Playback and the callback stop before anything is freed, or the mixer thread could still
    // read the chunks, the voices or this object.
    Mix_HaltChannel(-1);
    Mix_SetPostMix(nullptr, nullptr);
    for (auto& [path, c] : chunks_) {
        if (c) {
            Mix_FreeChunk(c);
        }
    }
    if (carrier_) {
        // Frees only the chunk's header; the samples belong to silence_.
        Mix_FreeChunk(carrier_);
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::countOut(void* self, Uint8* /*stream*/, int length) {
    // Only a running total is shared and no other data depends on it, so relaxed ordering is
    // enough.
    static_cast<SdlAudio*>(self)->bytesOut_.fetch_add(static_cast<std::uint64_t>(length),
                                                      std::memory_order_relaxed);
}

double SdlAudio::secondsOut() const {
    // For 44100 Hz stereo this is 44100 * 2 * 2 = 176400, so 352800 bytes count as 2 seconds.
    const double bytesPerSecond = static_cast<double>(rate_) * channels_ * sizeof(std::int16_t);
    return static_cast<double>(bytesOut_.load(std::memory_order_relaxed)) / bytesPerSecond;
}

// On the mixer's thread: replaces the carrier's silence by the voice's clip, read at
// the voice's pitch with linear interpolation between sample frames.
void SdlAudio::resample(int /*channel*/, void* stream, int length, void* voice) {
    Voice& v = *static_cast<Voice*>(voice);
    auto* out = static_cast<std::int16_t*>(stream);
    const int ch = v.channels;
    // The length is in bytes: 4096 bytes of stereo are 1024 sample frames.
    const std::size_t outFrames =
        static_cast<std::size_t>(length) / sizeof(std::int16_t) / static_cast<std::size_t>(ch);
    const auto* in = reinterpret_cast<const std::int16_t*>(v.clip->abuf);
    const std::size_t frames = v.clip->alen / sizeof(std::int16_t) / static_cast<std::size_t>(ch);
    // Read once per call, so a pitch change is heard from the next buffer on. A pitch of 1.5 moves
    // 1.5 clip frames for each output frame.
    const double step = v.pitch.load(std::memory_order_relaxed);
    const auto clipEnd = static_cast<double>(frames);
    double pos = v.position;
    for (std::size_t i = 0; i < outFrames; ++i) {
        std::int16_t* o = out + i * static_cast<std::size_t>(ch);
        if (pos >= clipEnd && v.loop && frames > 0) {
            // Keeps the fraction, so the loop has no jump: in a clip of 100 frames, position 100.5
            // becomes 0.5. It also copes with a step longer than the clip.
            pos = std::fmod(pos, clipEnd);
        }
        // Reached by a clip that has played out or is empty. The rest of the buffer must be
        // written as silence, and the flag is the only sign of the end, because the carrier keeps
        // looping.
        if (pos >= clipEnd) {
            std::fill(o, o + ch, std::int16_t{0});
            v.ended.store(true, std::memory_order_relaxed);
            continue;
        }
        const auto a = static_cast<std::size_t>(pos);
        const double f = pos - static_cast<double>(a);
        // The last frame blends into the first when looping, and otherwise into itself, so nothing
        // past the clip is read.
        const std::size_t b = a + 1 < frames ? a + 1 : v.loop ? 0 : a;
        for (int c = 0; c < ch; ++c) {
            const double sa = in[a * static_cast<std::size_t>(ch) + static_cast<std::size_t>(c)];
            const double sb = in[b * static_cast<std::size_t>(ch) + static_cast<std::size_t>(c)];
            // The result lies between the two samples, so it fits in 16 bits: 100 and 200 at 0.25
            // give 125.
            o[c] = static_cast<std::int16_t>(std::lround(sa + (sb - sa) * f));
        }
        pos += step;
    }
    v.position = pos;
}

Mix_Chunk* SdlAudio::chunk(const std::string& path) {
    auto it = chunks_.find(path);
    if (it != chunks_.end()) {
        return it->second;
    }
    std::filesystem::path file = contentDir_ / path;
    // Mix_LoadWAV converts to the format of the opened device, which resample() relies on when it
    // reads the buffer as 16-bit samples.
    Mix_Chunk* c = Mix_LoadWAV(file.string().c_str());
    if (!c) {
        eng::Log::error("audio: cannot decode " + file.string() + ": " + Mix_GetError());
    }
    // Loaded clips stay until the destructor, so a voice can hold the bare pointer.
    chunks_[path] = c;
    return c;
}

void SdlAudio::applyVolume(int channel, float volume) const {
    float v = eng::clamp01(volume) * engine_.audio().listenerVolume();
    // A source volume of 0.5 at full listener volume gives 0.5 * 128 = 64.
    Mix_Volume(channel, static_cast<int>(std::lround(v * MIX_MAX_VOLUME)));
}

int SdlAudio::freeTrack() {
    for (int i = 0; i < kTracks; ++i) {
        // A finished track stays taken until update() or stop() clears its record.
        if (!tracks_[static_cast<std::size_t>(i)].used && !Mix_Playing(i)) {
            return i;
        }
    }
    if (!warnedFull_) {
        warnedFull_ = true;
        eng::Log::error("audio: every track is busy; a sound was dropped");
    }
    return -1;
}

// One-shots are stored with a null source, so they never match here.
int SdlAudio::trackOf(const eng::AudioSource& source) const {
    for (int i = 0; i < kTracks; ++i) {
        const Track& t = tracks_[static_cast<std::size_t>(i)];
        if (t.used && t.source.get() == &source) {
            return i;
        }
    }
    return -1;
}

void SdlAudio::release(int channel) {
    // Halting a track also drops its effect: the mixer no longer reads its voice.
    Mix_HaltChannel(channel);
    tracks_[static_cast<std::size_t>(channel)] = {};
}

void SdlAudio::play(const eng::AudioSource& source, const eng::AudioClip& clip, float volume,
                    bool loop) {
    // Stopping first keeps a source to one track at most. The old sound ends even if the new clip
    // cannot be loaded or no track is free.
    stop(source);
    Mix_Chunk* c = chunk(clip.path);
    int channel = c && carrier_ ? freeTrack() : -1;
    if (channel < 0) {
        return;
    }
    Voice& v = voices_[static_cast<std::size_t>(channel)];
    v.clip = c;
    v.position = 0;
    v.loop = loop;
    v.channels = channels_;
    v.pitch.store(
        std::clamp(source.pitch, eng::AudioSource::kMinPitch, eng::AudioSource::kMaxPitch));
    v.ended.store(false);
    // The volume and the effect are in place before the first sample is mixed.
    applyVolume(channel, volume);
    // The two calls report failure differently, zero for the first and -1 for the second. The -1
    // passed in loops the carrier until it is halted; whether the clip repeats is up to the voice.
    if (Mix_RegisterEffect(channel, &SdlAudio::resample, nullptr, &v) == 0 ||
        Mix_PlayChannel(channel, carrier_, -1) < 0) {
        eng::Log::error(std::string("audio: cannot play: ") + Mix_GetError());
        // Left in place, the effect would write this voice's clip over whatever plays on the
        // channel next.
        Mix_UnregisterAllEffects(channel);
        return;
    }
    tracks_[static_cast<std::size_t>(channel)] = {
        true, false, eng::Handle<const eng::AudioSource>(&source), volume};
}

void SdlAudio::playOneShot(const eng::AudioClip& clip, float volume) {
    Mix_Chunk* c = chunk(clip.path);
    int channel = c ? freeTrack() : -1;
    if (channel < 0) {
        return;
    }
    applyVolume(channel, volume);
    // No carrier or effect is involved, so the channel stops by itself at the end of the clip.
    if (Mix_PlayChannel(channel, c, 0) < 0) {
        eng::Log::error(std::string("audio: cannot play: ") + Mix_GetError());
        return;
    }
    tracks_[static_cast<std::size_t>(channel)] = {true, true, nullptr, volume};
}

void SdlAudio::stop(const eng::AudioSource& source) {
    int channel = trackOf(source);
    if (channel >= 0) {
        release(channel);
    }
}

// Mix_Playing alone would stay true after the clip's end because of the looping carrier, hence the
// ended flag.
bool SdlAudio::isPlaying(const eng::AudioSource& source) const {
    int channel = trackOf(source);
    return channel >= 0 && Mix_Playing(channel) != 0 &&
           !voices_[static_cast<std::size_t>(channel)].ended.load();
}

int SdlAudio::playingTracks() const {
    return Mix_Playing(-1);
}

void SdlAudio::update() {
    for (int i = 0; i < kTracks; ++i) {
        Track& t = tracks_[static_cast<std::size_t>(i)];
        if (!t.used) {
            continue;
        }
        // The channel stopped by itself, as a one-shot does, so only its record needs clearing.
        if (!Mix_Playing(i)) {
            t = {};
            continue;
        }
        if (t.oneShot) {
            // Applied again so that a change of listener volume reaches one-shots already
            // sounding.
            applyVolume(i, t.volume);
            continue;
        }
        const eng::AudioSource* source = t.source.get();
        // Tested before the source is read below: the handle may be empty by now, and an ended
        // voice still occupies its channel until it is released.
        if (!source || !source->isActiveAndEnabled() ||
            voices_[static_cast<std::size_t>(i)].ended.load()) {
            release(i);
            continue;
        }
        // From here on the source's current volume counts, not the one passed to play().
        applyVolume(i, source->volume);
        voices_[static_cast<std::size_t>(i)].pitch.store(
            std::clamp(source->pitch, eng::AudioSource::kMinPitch, eng::AudioSource::kMaxPitch));
    }
}

} // namespace frontend
