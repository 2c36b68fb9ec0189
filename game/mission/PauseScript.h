// Pause and resume: pausing silences the sound, stops the clock and takes the
// steering wheel away, and may show the gameplay interstitial (real-time
// waits) before the pause panel; resuming undoes all of it.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/time/Sequence.h"

namespace eng {
class TypeRegistry;
}

namespace hauler::mission {

class PauseScript : public eng::Component {
public:
    // Registers the type, its fields and operations under its authored name.
    static void registerType(eng::TypeRegistry& r);

    // --- authored, in declaration order ---
    eng::Handle<eng::GameObject> pausemenu;
    bool paused = false;
    bool temp = false; // pausing took the steering wheel away: resuming gives it back

    // Toggles between running and paused.
    void pause();

    void start() override;

private:
    eng::Sequence adscall(eng::Handle<eng::GameObject> panel);
};

} // namespace hauler::mission
