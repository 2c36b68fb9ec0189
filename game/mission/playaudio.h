// Plays a sound once, 1.5 game seconds after it starts, through the sound
// source on its own object.
#pragma once

#include "engine/asset/Asset.h"
#include "engine/core/Component.h"
#include "engine/time/Sequence.h"

namespace eng {
class TypeRegistry;
}

namespace hauler::mission {

class playaudio : public eng::Component {
public:
    // Registers the type, its fields and operations under its authored name.
    static void registerType(eng::TypeRegistry& r);

    eng::AudioClipRef message;

    void start() override;

private:
    eng::Sequence playaudio1();
};

} // namespace hauler::mission
