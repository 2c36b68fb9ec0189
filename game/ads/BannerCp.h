// Cross-promotion banner: a title image and three pictures of another game, rotated every 3
// real seconds while active; hides the network banner whenever it comes up.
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

struct BannerData {
    // Registers the type, its fields and operations under its authored name.
    static void registerType(eng::TypeRegistry& r);

    std::string gamelink; // package name
    eng::TextureRef gamebg;
    eng::TextureRef Image1;
    eng::TextureRef Image2;
    eng::TextureRef Image3;
};

class BannerCp : public eng::Component {
public:
    // Registers the type, its fields and operations under its authored name.
    static void registerType(eng::TypeRegistry& r);

    std::vector<BannerData> banner; // authored with at least one entry
    eng::Handle<eng::Image> cptitle;
    eng::Handle<eng::Image> Image1;
    eng::Handle<eng::Image> Image2;
    eng::Handle<eng::Image> Image3;
    int cpcount = 0; // entry on screen

    void GameOpenLink();
    eng::Sequence CpBannerActive();

    void onEnable() override;
    void onDisable() override;
};

} // namespace hauler::ads
