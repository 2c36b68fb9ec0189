// Cross-promotion: rotates single images of other games every 3 real seconds while active;
// a tap opens the store page of the game on screen.
#pragma once

#include "engine/asset/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/time/Sequence.h"
#include "engine/ui/UI.h"

#include <string>
#include <vector>

namespace eng {
class TypeRegistry;
}

namespace hauler::ads {

struct NativeData {
    // Registers the type, its fields and operations under its authored name.
    static void registerType(eng::TypeRegistry& r);

    std::string gamelink; // package name
    eng::TextureRef ads_sprite;
};

class NativeCp : public eng::Component {
public:
    // Registers the type, its fields and operations under its authored name.
    static void registerType(eng::TypeRegistry& r);

    std::vector<NativeData> native; // authored with at least one entry
    eng::Handle<eng::Image> ads;
    int cpcount = 0; // entry on screen

    void GameOpenLink();
    eng::Sequence CpBannerActive();

    void onEnable() override;
    void onDisable() override;
};

} // namespace hauler::ads
