// A loading cover: six game seconds after the scene starts it turns the sound
// up (whatever the mute switch says), goes away and reveals `sound`.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/time/Sequence.h"

class loadingads : public eng::Component {
public:
    eng::Handle<eng::GameObject> sound; // switched on when the cover goes away

    eng::Sequence gotogame();

    void start() override;
};
