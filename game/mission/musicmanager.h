// The music player: starts the track after a randomly drawn one and sets
// every track's volume from the stored preference "vol" (absent: 0).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

#include <vector>

namespace eng {
class TypeRegistry;
}

namespace hauler::mission {

class musicmanager : public eng::Component {
public:
    // Registers the type, its fields and operations under its authored name.
    static void registerType(eng::TypeRegistry& r);

    std::vector<eng::Handle<eng::GameObject>> musics; // one sound source per track
    int trackNo = 0;

    // Switches to the next track.
    void changeTrack();

    void start() override;
};

} // namespace hauler::mission
