// On a panel: the gameplay interstitial behind the loading panel, then the native and/or
// cross-promotion banner; on closing the panel the standard banner comes back.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/time/Sequence.h"
#include "engine/ui/UI.h"

#include <vector>

namespace eng {
class TypeRegistry;
}

namespace hauler::ads {

class ShowAdsOnPannels : public eng::Component {
public:
    // Registers the type, its fields and operations under its authored name.
    static void registerType(eng::TypeRegistry& r);

    float _waitPlayAds = 2; // real seconds
    std::vector<eng::Handle<eng::Button>> _buttons;
    bool IsNative = false;
    bool IsCpBanner = true;

    void IsInteractableButton(bool status);
    eng::Sequence ShowAd();

    void onEnable() override;
    void onDisable() override;
};

} // namespace hauler::ads
