/*
 * Works out how many screen pixels one canvas unit covers, either as a fixed factor or from the
 * screen's ratio to a reference size, and registers the canvas's fields.
 */
#include "engine/ui/Canvas.h"

#include "engine/ui/UiCodecs.h"

#include <cmath>

namespace eng {

float Canvas::scaleFor(Vec2 screen) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) {
        return scaleFactor > 0 ? scaleFactor : 1.0f;
    }
    // The ratios and logarithms below need positive sizes; anything else falls back to scale 1.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 ||
        screen.y <= 0) {
        return 1.0f;
    }
    // Blending the logarithms keeps a 2x wider and 2x lower screen at scale 1 for match 0.5.
    float w = std::log2(screen.x / referenceResolution.x);
    float h = std::log2(screen.y / referenceResolution.y);
    float m = clamp01(matchWidthOrHeight);
    // For reference 800x600, a 1600x600 screen and match 0.5, w = 1 and h = 0, so the scale is
    // 2^0.5, about 1.41.
    return std::exp2(w + (h - w) * m);
}

void Canvas::registerType(TypeRegistry& r) {
    r.component<Canvas>("Canvas")
        .field("uiScaleMode", &Canvas::uiScaleMode)
        .field("referenceResolution", &Canvas::referenceResolution)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .field("scaleFactor", &Canvas::scaleFactor)
        .field("sortingOrder", &Canvas::sortingOrder);
}

} // namespace eng
