// Sits on a loading panel of the ad service: while the panel is up it hides the banners that
// were showing (and restores them afterwards) and, except on the app-open panel, keeps the
// app-open ad from starting over the ad being prepared.
#pragma once

#include "engine/core/Component.h"

namespace eng {
class TypeRegistry;
}

namespace hauler::ads {

class OpenAppChecker : public eng::Component {
public:
    // Registers the type, its fields and operations under its authored name.
    static void registerType(eng::TypeRegistry& r);

    bool isOpenAppLoading = false;
    // What was showing when the panel came up.
    bool isbanner = false;
    bool isNativebanner = false;
    bool isCpbanner = false;

    void LoadingEnablerMethod();
    void LoadingDisablerMethod();

    void onEnable() override;
    void onDisable() override;
};

} // namespace hauler::ads
