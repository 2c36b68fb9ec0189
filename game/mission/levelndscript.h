// The level's objective display and mission end: shows "Enemy N" every frame
// and, once the target counter is 0 after a 5 s grace period, hides parts of
// the interface, plays the end message and 5 game seconds later shows the
// completion panel and stops the clock.
#pragma once

#include "engine/asset/Asset.h"
#include "engine/audio/Audio.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/time/Sequence.h"
#include "engine/ui/UI.h"

namespace eng {
class TypeRegistry;
}

namespace hauler::mission {

class levelndscript : public eng::Component {
public:
    // Registers the type, its fields and operations under its authored name.
    static void registerType(eng::TypeRegistry& r);

    // Its class-wide target counter (totalenemy, and the unused killedenemy) is the run's
    // hauler::MissionState; the flow's transitions reset it.

    // --- authored, in declaration order ---
    eng::AudioClipRef message;
    eng::Handle<eng::AudioSource> audioS;
    bool end = false;
    int time1 = 0; // 5 once the grace period is over
    eng::Handle<eng::Text> enemyleft;
    eng::Handle<eng::GameObject> levelcomplete;
    eng::Handle<eng::GameObject> ROOTUI;
    eng::Handle<eng::GameObject> MINIMAP;
    eng::Handle<eng::GameObject> CANVASmaterial;

    void start() override;
    void update() override;

private:
    eng::Sequence endcheck();
    eng::Sequence missionend();
};

} // namespace hauler::mission
