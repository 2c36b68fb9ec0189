// Hides two cargo objects of the play scene when it starts.
#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"

class manageload : public eng::Component {
public:
    eng::Handle<eng::GameObject> uperbox;
    eng::Handle<eng::GameObject> uperbarel;

    void start() override;
};
