// A loading cover: six game seconds after the scene starts it turns the sound
// up (whatever the mute switch says), goes away and reveals `sound`.
#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Sequence.h"

class loadingads : public eng::Component {
public:
    eng::Handle<eng::GameObject> sound; // switched on when the cover goes away

    eng::Sequence gotogame();

    void start() override;
};
