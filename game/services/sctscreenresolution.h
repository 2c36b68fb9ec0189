// Pins the screen to one fixed resolution, full screen, on every frame while it is active.
#pragma once

#include "engine/core/Component.h"

class sctscreenresolution : public eng::Component {
public:
    int witdth = 0;
    int height1 = 0;

    void update() override;
};
