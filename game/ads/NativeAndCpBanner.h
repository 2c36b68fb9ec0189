// Native and/or cross-promotion banner after a real-time delay; the standard banner comes
// back when the object goes off.
#pragma once

#include "engine/core/Component.h"
#include "engine/time/Sequence.h"

namespace eng {
class TypeRegistry;
}

namespace hauler::ads {

class NativeAndCpBanner : public eng::Component {
public:
    // Registers the type, its fields and operations under its authored name.
    static void registerType(eng::TypeRegistry& r);

    bool IsNative = false;
    bool IsCpBanner = false;
    int _nativeBannerPostions = 0; // ad position code 0..6
    float delaytime = 0;           // real seconds

    void NativeAdsShow();
    void HideNativeandCpAd();
    eng::Sequence NativeandCpAdShow();

    void onEnable() override;
    void onDisable() override;
};

} // namespace hauler::ads
