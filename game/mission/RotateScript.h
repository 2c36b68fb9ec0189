// A constant spin: 5 degrees per frame about the object's own z axis, in the
// negative direction (per frame, so it goes on while the clock stands still).
#pragma once

#include "engine/core/Component.h"

class RotateScript : public eng::Component {
public:
    void update() override;
};
