// Cross-promotion image chosen at random on each activation and, unless `randFlag` is off,
// every 3 real seconds after; a tap opens the store page of the game on screen.
#pragma once

#include "engine/asset/Asset.h"
#include "engine/core/Component.h"
#include "engine/time/Sequence.h"

#include <string>
#include <vector>

namespace eng {
class TypeRegistry;
}

namespace hauler::ads {

struct AdData {
    // Registers the type, its fields and operations under its authored name.
    static void registerType(eng::TypeRegistry& r);

    eng::TextureRef NativeAD;
    std::string ADPackageName;
};

class BannerRandom : public eng::Component {
public:
    // Registers the type, its fields and operations under its authored name.
    static void registerType(eng::TypeRegistry& r);

    std::vector<AdData> Ads; // authored with at least one entry
    int rand = 0;            // entry on screen
    bool randFlag = true;

    void RateLinks();
    eng::Sequence ChangeBanner();

    void onEnable() override;

private:
    // Draws a new entry and puts its image on this object's Image.
    void pick();
};

} // namespace hauler::ads
