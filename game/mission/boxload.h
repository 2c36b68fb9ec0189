// Switches one object on when it starts (on, not off).
#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"

class boxload : public eng::Component {
public:
    eng::Handle<eng::GameObject> loadtodisable;

    void start() override;
};
