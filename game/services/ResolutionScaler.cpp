/*
 * Turns a measured frame rate into a resolution scale and applies it twice: as the quality
 * settings' fixed DPI factor and as a new screen size. AdjustResolutionAccordingly() does one such
 * step per call and passes its scale on to SetResolutionCustom(), which can also be called alone
 * with a chosen scale. Nothing here repeats the step by itself.
 */
#include "game/services/ResolutionScaler.h"

#include "engine/compat/CharConv.h"
#include "engine/io/Device.h"
#include "engine/reflect/Reflect.h"
#include "engine/run/Engine.h"
#include "game/services/FPSDisplay.h"
#include "game/state/GameState.h"

#include <string>

namespace hauler::services {

namespace {
// Bounds are tested in this order, so a band given the wrong way round yields `hi`.
float clampTo(float v, float lo, float hi) {
    if (v < lo) {
        return lo;
    }
    if (v > hi) {
        return hi;
    }
    return v;
}

// The shortest text that reads back as `v` ("0.75", "1.1").
std::string shortest(float v) {
    // to_chars writes no terminating zero, so the string is built from the start and end pointers.
    // The shortest form of a float fits well within 32 characters.
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, v);
    return std::string(text, result.ptr);
}
} // namespace

ResolutionScaler* ResolutionScaler::instance() {
    // The registration lives in the run's state, not in a static variable, so a fresh engine
    // starts without one.
    return hauler::gameState().services.resolutionScaler.get();
}

void ResolutionScaler::instance(ResolutionScaler* scaler) {
    hauler::gameState().services.resolutionScaler = scaler;
}

void ResolutionScaler::awake() {
    // A scaler that finds another registered leaves the target frame rate alone, so its own
    // targetFramRate is not applied here.
    if (!instance()) {
        instance(this);
        eng::Application::setTargetFrameRate(targetFramRate);
    }
    eng::dontDestroyOnLoad(gameObject());
}

void ResolutionScaler::AdjustResolutionAccordingly() {
    // The scale divides by the band's lower edge; without one there is no step to take.
    if (!(minAllowedFps > 0)) {
        // A NaN edge ends up here too, because no comparison with NaN holds.
        return;
    }
    const float measured = clampTo(fpsDisplay->fps, minAllowedFps, maxAllowedFps + 1);
    // The scale grows with the frame rate and reaches twice minResolution at twice minAllowedFps.
    // With minResolution 0.5 and a band of 30 to 60, 45 fps gives 0.5 + 0.5 * 15 / 30 = 0.75. A
    // band of 20 to 60 at 61 fps gives 1.525, which the next line cuts to 1.1 when maxResolution
    // is 1.
    float scale = minResolution + minResolution * (measured - minAllowedFps) / minAllowedFps;
    scale = clampTo(scale, minResolution, maxResolution + 0.1f);
    eng::QualitySettings::setResolutionScalingFixedDpiFactor(scale);
    // Read back so that the field and the label show what the settings report; the screen size
    // below still uses the computed scale.
    currentScale = eng::QualitySettings::resolutionScalingFixedDpiFactor();
    if (scaleDisplayField) {
        scaleDisplayField->text = shortest(currentScale);
    }
    SetResolutionCustom(scale);
}

void ResolutionScaler::SetResolutionCustom(float scale) {
    // The casts drop the fraction: a width of 1281 at scale 0.75 is 960.75 and becomes 960.
    const int width = static_cast<int>(defaultResolutionWidth * scale);
    const int height = static_cast<int>(defaultResolutionHeight * scale);
    currentResolutionWidth = static_cast<float>(width);
    currentResolutionHeight = static_cast<float>(height);
    eng::Screen::setResolution(width, height, true);
}

void ResolutionScaler::registerType(eng::TypeRegistry& r) {
    r.component<ResolutionScaler>("ResolutionScaler")
        .field("targetFramRate", &ResolutionScaler::targetFramRate)
        .field("defaultResolutionWidth", &ResolutionScaler::defaultResolutionWidth)
        .field("defaultResolutionHeight", &ResolutionScaler::defaultResolutionHeight)
        .field("minResolution", &ResolutionScaler::minResolution)
        .field("maxResolution", &ResolutionScaler::maxResolution)
        .field("minAllowedFps", &ResolutionScaler::minAllowedFps)
        .field("maxAllowedFps", &ResolutionScaler::maxAllowedFps)
        .field("currentResolutionWidth", &ResolutionScaler::currentResolutionWidth)
        .field("currentResolutionHeight", &ResolutionScaler::currentResolutionHeight)
        .field("currentScale", &ResolutionScaler::currentScale)
        .field("fpsDisplay", &ResolutionScaler::fpsDisplay)
        .field("scaleDisplayField", &ResolutionScaler::scaleDisplayField)
        .staticField("instance", &hauler::runField<&hauler::GameState::services,
                                                   &hauler::ServicesState::resolutionScaler>)
        .op("SetResolutionCustom", &ResolutionScaler::SetResolutionCustom)
        .op("AdjustResolutionAccordingly", &ResolutionScaler::AdjustResolutionAccordingly);
}

} // namespace hauler::services
