// Placed in the first scene: makes the ad service exist from the first frame.
#pragma once

#include "engine/core/Component.h"

class InitializeAds : public eng::Component {
public:
    void awake() override;
};
