// Keeps the walk clip "maleWalk" playing on its own object's animation player.
#pragma once

#include "engine/core/Component.h"

class playanimation : public eng::Component {
public:
    void update() override;
};
