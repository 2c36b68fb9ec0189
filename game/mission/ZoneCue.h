// A cue when the truck (a collider tagged "Player") drives into its object's trigger:
// `clip` once through the sound source on the same object, again only after the
// object has been switched off and on.
#pragma once

#include "engine/asset/Asset.h"
#include "engine/core/Component.h"

namespace eng {
class TypeRegistry;
}

namespace hauler::mission {

class ZoneCue : public eng::Component {
public:
    static void registerType(eng::TypeRegistry& r);

    eng::AudioClipRef clip;

    void onEnable() override { played_ = false; }
    void onTriggerEnter(eng::Collider& other) override;

private:
    bool played_ = false;
};

} // namespace hauler::mission
