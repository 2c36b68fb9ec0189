// The native banner in a bottom corner while the object is on.
#pragma once

#include "engine/core/Component.h"

class NativeBanner : public eng::Component {
public:
    bool bottomright = false; // true: bottom-right (5), false: bottom-left (4)

    void onEnable() override;
    void onDisable() override;
};
