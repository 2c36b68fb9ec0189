// The root of a piece of screen UI. Everything under an object with a Canvas is
// laid out in canvas units inside the screen and drawn over the 3D pass.
#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace eng {

class TypeRegistry;

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

class Canvas : public Component {
public:
    static void registerType(TypeRegistry& r);
    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    // ScaleWithScreenSize: the screen size the layout was authored for, in canvas units.
    Vec2 referenceResolution{800, 600};
    // ScaleWithScreenSize: 0 follows the width, 1 the height, between blends (in log space).
    float matchWidthOrHeight = 0;
    // ConstantPixelSize: screen pixels per canvas unit.
    float scaleFactor = 1;
    // Canvases draw in ascending order; equal orders keep hierarchy order.
    int sortingOrder = 0;

    // Screen pixels per canvas unit on a screen of this size (pixels).
    float scaleFor(Vec2 screen) const;
};

} // namespace eng
