// The music player: starts the track after a randomly drawn one and sets
// every track's volume from the stored preference "vol" (absent: 0).
#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"

#include <vector>

class musicmanager : public eng::Component {
public:
    std::vector<eng::Handle<eng::GameObject>> musics; // one sound source per track
    int trackNo = 0;

    // Switches to the next track.
    void changeTrack();

    void start() override;
};
