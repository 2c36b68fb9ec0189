// Switches one object on when it starts (on, not off).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

class boxload : public eng::Component {
public:
    eng::Handle<eng::GameObject> loadtodisable;

    void start() override;
};
