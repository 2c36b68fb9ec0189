// On a level-win screen: keeps the screen's buttons off while the gameplay interstitial is
// tried behind the loading panel, then runs `nativeadsload`. Waits count real time.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/time/Sequence.h"
#include "engine/ui/UI.h"

#include <vector>

namespace eng {
class TypeRegistry;
}

namespace hauler::ads {

class InterstitalAdsLevelWin : public eng::Component {
public:
    // Registers the type, its fields and operations under its authored name.
    static void registerType(eng::TypeRegistry& r);

    float waittime = 3; // real seconds before the ad is tried
    std::vector<eng::Handle<eng::Button>> btns;
    eng::Event nativeadsload;
    eng::Event disableadsevent;

    void CompletAdsWin();
    void ButtonsIntreactableFalseorTrue(bool isActive);
    eng::Sequence ShowcompleteAdsAfterLevelWin();

    void onEnable() override;
    void onDisable() override;
};

} // namespace hauler::ads
