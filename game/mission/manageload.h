// Hides two cargo objects of the play scene when it starts.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

class manageload : public eng::Component {
public:
    eng::Handle<eng::GameObject> uperbox;
    eng::Handle<eng::GameObject> uperbarel;

    void start() override;
};
