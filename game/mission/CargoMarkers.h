// Cargo components that carry data only: the game declares them and scenes
// attach them, but they have no behaviour.
#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"

class loadbarrel : public eng::Component {
public:
    eng::Handle<eng::GameObject> loadtodisable;
};

class detachload : public eng::Component {};

class childcount : public eng::Component {};
