// Audio: the global listener volume and audio sources. The headless backend
// plays nothing; it records every play so tests can count them.
#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/scene/Asset.h"

#include <map>
#include <string>
#include <vector>

namespace eng {

struct PlayRecord {
    std::string clip; // asset path
    float volume = 1; // source volume x scale
    double realTime = 0;
};

class AudioSystem {
public:
    float listenerVolume() const { return listenerVolume_; }
    void setListenerVolume(float v) { listenerVolume_ = clamp01(v); }
    void recordPlay(const std::string& clip, float volume, double realTime);
    int playCount(const std::string& clip) const;
    const std::vector<PlayRecord>& plays() const { return plays_; }

private:
    float listenerVolume_ = 1;
    std::vector<PlayRecord> plays_;
    std::map<std::string, int> counts_;
};

class AudioSource : public Component {
public:
    AudioClipRef clip;
    float volume = 1;

    // Plays `clip` (restarting it).
    void play();
    // Plays another clip over whatever plays, at volume x scale.
    void playOneShot(const AudioClipRef& other, float volumeScale = 1.0f);
};

namespace AudioListener {
float volume();
void setVolume(float v);
} // namespace AudioListener

} // namespace eng
