#include "frontend/audio/SdlAudio.h"

#include "engine/io/Log.h"
#include "engine/run/Engine.h"

#include <SDL.h>
#include <cmath>

namespace frontend {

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
    if (Mix_OpenAudio(kRate, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        eng::Log::info(std::string("audio: no audio device (") + Mix_GetError() +
                       "); the game runs silent");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0) {
        eng::Log::error(std::string("audio: no OGG decoder (") + Mix_GetError() +
                        "); only WAV clips play");
    }
    return std::unique_ptr<SdlAudio>(new SdlAudio(engine));
}

SdlAudio::SdlAudio(eng::Engine& engine)
    : engine_(engine), contentDir_(engine.config().contentDir),
      tracks_(static_cast<std::size_t>(kTracks)) {
    Mix_AllocateChannels(kTracks);
    engine_.audio().setOutput(this);
}

SdlAudio::~SdlAudio() {
    if (engine_.audio().output() == this) {
        engine_.audio().setOutput(nullptr);
    }
    Mix_HaltChannel(-1);
    for (auto& [path, c] : chunks_) {
        if (c) {
            Mix_FreeChunk(c);
        }
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudio::chunk(const std::string& path) {
    auto it = chunks_.find(path);
    if (it != chunks_.end()) {
        return it->second;
    }
    std::filesystem::path file = contentDir_ / path;
    Mix_Chunk* c = Mix_LoadWAV(file.string().c_str());
    if (!c) {
        eng::Log::error("audio: cannot decode " + file.string() + ": " + Mix_GetError());
    }
    chunks_[path] = c;
    return c;
}

void SdlAudio::applyVolume(int channel, float volume) const {
    float v = eng::clamp01(volume) * engine_.audio().listenerVolume();
    Mix_Volume(channel, static_cast<int>(std::lround(v * MIX_MAX_VOLUME)));
}

int SdlAudio::start(Mix_Chunk* c, bool loop, float volume) {
    // The volume is set before the first sample is mixed.
    int channel = -1;
    for (int i = 0; i < kTracks; ++i) {
        if (!tracks_[static_cast<std::size_t>(i)].used && !Mix_Playing(i)) {
            channel = i;
            break;
        }
    }
    if (channel < 0) {
        if (!warnedFull_) {
            warnedFull_ = true;
            eng::Log::error("audio: every track is busy; a sound was dropped");
        }
        return -1;
    }
    applyVolume(channel, volume);
    if (Mix_PlayChannel(channel, c, loop ? -1 : 0) < 0) {
        eng::Log::error(std::string("audio: cannot play: ") + Mix_GetError());
        return -1;
    }
    return channel;
}

int SdlAudio::trackOf(const eng::AudioSource& source) const {
    for (int i = 0; i < kTracks; ++i) {
        const Track& t = tracks_[static_cast<std::size_t>(i)];
        if (t.used && t.source.get() == &source) {
            return i;
        }
    }
    return -1;
}

void SdlAudio::play(const eng::AudioSource& source, const eng::AudioClip& clip, float volume,
                    bool loop) {
    stop(source);
    Mix_Chunk* c = chunk(clip.path);
    if (!c) {
        return;
    }
    int channel = start(c, loop, volume);
    if (channel >= 0) {
        tracks_[static_cast<std::size_t>(channel)] = {
            true, false, eng::Handle<const eng::AudioSource>(&source), volume};
    }
}

void SdlAudio::playOneShot(const eng::AudioClip& clip, float volume) {
    Mix_Chunk* c = chunk(clip.path);
    if (!c) {
        return;
    }
    int channel = start(c, false, volume);
    if (channel >= 0) {
        tracks_[static_cast<std::size_t>(channel)] = {true, true, nullptr, volume};
    }
}

void SdlAudio::stop(const eng::AudioSource& source) {
    int channel = trackOf(source);
    if (channel >= 0) {
        Mix_HaltChannel(channel);
        tracks_[static_cast<std::size_t>(channel)] = {};
    }
}

bool SdlAudio::isPlaying(const eng::AudioSource& source) const {
    int channel = trackOf(source);
    return channel >= 0 && Mix_Playing(channel) != 0;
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
        if (!Mix_Playing(i)) {
            t = {};
            continue;
        }
        if (t.oneShot) {
            applyVolume(i, t.volume);
            continue;
        }
        const eng::AudioSource* source = t.source.get();
        if (!source || !source->isActiveAndEnabled()) {
            Mix_HaltChannel(i);
            t = {};
            continue;
        }
        applyVolume(i, source->volume);
    }
}

} // namespace frontend
