// A knock as hard as the contact that makes it: each time its object's body starts
// touching something, plays `clip` through `source` at a volume from the contact's
// impulse per kilogram of the body (m/s, in proportion to the speed of the hit; about a
// third of it, see eng::Collision): silent below `quietChange`, full at `fullChange`.
// Knocks closer than `gap` game seconds to the last one heard only sound when louder.
#pragma once

#include "engine/asset/Asset.h"
#include "engine/audio/Audio.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace eng {
class TypeRegistry;
}

namespace hauler::mission {

class ImpactSound : public eng::Component {
public:
    static void registerType(eng::TypeRegistry& r);

    eng::AudioClipRef clip;
    eng::Handle<eng::AudioSource> source; // none: the one on its own object
    float quietChange = 0.5f;
    float fullChange = 5;
    float gap = 0.15f;

    void onCollisionEnter(const eng::Collision& collision) override;
    // The volume of a knock of `impulse` N s on a body of `mass` kg (0: not heard).
    float volumeFor(float impulse, float mass) const;

private:
    float lastTime_ = -1e9f;
    float lastVolume_ = 0;
};

} // namespace hauler::mission
