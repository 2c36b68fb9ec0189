// Restores full volume when it starts, unless the player muted the sound.
#pragma once

#include "engine/core/Component.h"

class resumevolume : public eng::Component {
public:
    void start() override;
};
