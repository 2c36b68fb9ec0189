// A cargo component that carries data only: the game declares it and scenes
// attach it, but it has no behaviour.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

class loadbarrel : public eng::Component {
public:
    eng::Handle<eng::GameObject> loadtodisable;
};
