// Lowers or raises the rendering resolution from the measured frame rate. The first scaler
// created registers and sets the target frame rate; every scaler survives scene loads.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/UI.h"

namespace eng {
class TypeRegistry;
}

namespace hauler::services {

class FPSDisplay;

class ResolutionScaler : public eng::Component {
public:
    // Registers the type, its fields and operations under its authored name.
    static void registerType(eng::TypeRegistry& r);

    int targetFramRate = 60;
    // The full-size resolution, pixels, that the scale is applied to.
    float defaultResolutionWidth = 0;
    float defaultResolutionHeight = 0;
    // Lowest scale; the highest is maxResolution + 0.1.
    float minResolution = 0.5f;
    float maxResolution = 1.0f;
    // The frame-rate band used for scaling; minAllowedFps must be above 0.
    float minAllowedFps = 0;
    float maxAllowedFps = 0;
    // The last resolution applied (whole numbers).
    float currentResolutionWidth = 0;
    float currentResolutionHeight = 0;
    // The fixed DPI factor last read back from the quality settings.
    float currentScale = 1;
    eng::Handle<FPSDisplay> fpsDisplay;
    // Optional: shows currentScale.
    eng::Handle<eng::Text> scaleDisplayField;

    // The registered (first) scaler, or nullptr; its registration is never cleared.
    static ResolutionScaler* instance();
    static void instance(ResolutionScaler* scaler);

    // Applies `scale` to the default resolution, full screen.
    void SetResolutionCustom(float scale);
    // One scaling step from the current fps of fpsDisplay; meant for an authored trigger.
    void AdjustResolutionAccordingly();

    void awake() override;
};

} // namespace hauler::services
