// Loads the extra scene "playarea 2" as soon as it starts.
#pragma once

#include "engine/core/Component.h"

class loadscreeen : public eng::Component {
public:
    void start() override;
};
