// Plays a sound once, 1.5 game seconds after it starts, through the sound
// source on its own object.
#pragma once

#include "engine/core/Component.h"
#include "engine/scene/Asset.h"
#include "engine/time/Sequence.h"

class playaudio : public eng::Component {
public:
    eng::AudioClipRef message;

    void start() override;

private:
    eng::Sequence playaudio1();
};
