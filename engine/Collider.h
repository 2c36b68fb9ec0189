// The base of every collider. Shapes and the physics world build on it.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace eng {

class Collider : public Component {
public:
    Vec3 center;
    bool isTrigger = false;
};

} // namespace eng
