// Way-finding: shows the player where to drive next, the level's loading zone until its
// cargo is on, then its completion zone. A beacon stands over that zone, an arrow floats
// above the truck pointing at it (hidden once the truck is near), and on the map a marker
// lies towards it, at most `mapRange` metres from the truck so that it stays on the map
// even while the zone is farther. With no zone left (the level is over) all three hide.
//
// The zones are the first active `loadbox` and the first active, armed `levelcomplete`
// in the scene: only the chosen level's group is switched on.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

namespace eng {
class TypeRegistry;
}

namespace hauler::mission {

class levelcomplete;
class loadbox;

class ZoneGuide : public eng::Component {
public:
    // Registers the type, its fields and operations under its authored name.
    static void registerType(eng::TypeRegistry& r);

    eng::Handle<eng::GameObject> truck;
    eng::Handle<eng::GameObject> beacon;    // stands on the zone
    eng::Handle<eng::GameObject> pointer;   // above the truck, turned towards the zone
    eng::Handle<eng::GameObject> mapMarker; // drawn on the map only
    float pointerHeight = 5;                // metres above the truck's origin
    float nearDistance = 15;                // metres: closer than this the pointer hides
    float mapRange = 36;                    // metres from the truck the map marker stands at most

    // The zone the guide leads to now, or nullptr.
    eng::GameObject* currentZone();

    void lateUpdate() override;

private:
    eng::Handle<loadbox> load_;
    eng::Handle<levelcomplete> finish_;
};

} // namespace hauler::mission
