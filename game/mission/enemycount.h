// A counted target: adds one to the level's target counter when it starts.
#pragma once

#include "engine/core/Component.h"

class enemycount : public eng::Component {
public:
    void start() override;
};
