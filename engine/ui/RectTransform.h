// Where a UI object sits inside its parent's rectangle. Coordinates are canvas
// units with the origin at the top-left and y growing downwards (as on screen):
// anchor (0, 0) is the parent's top-left corner, (1, 1) its bottom-right.
// An object under a canvas without a RectTransform fills its parent, exactly as
// one with the default values does.
//
// The rectangle: width = parentW x (anchorMax.x - anchorMin.x) + sizeDelta.x (height alike);
// the pivot sits at the anchors' point interpolated by the pivot, plus anchoredPosition. A
// fixed 100 x 40 button centred at the bottom, 20 up: anchorMin = anchorMax = [0.5, 1],
// pivot [0.5, 1], anchoredPosition [0, -20], sizeDelta [100, 40]. `rotation` turns the
// object and its children clockwise on screen about the pivot (their layout inside it
// unchanged): UiElement::rect stays the rectangle before turning, toScreen/fromScreen map
// between it and the screen, and picking and drawing follow the turn.
#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace eng {

class TypeRegistry;

class RectTransform : public Component {
public:
    static void registerType(TypeRegistry& r);
    Vec2 anchorMin{0, 0};
    Vec2 anchorMax{1, 1};
    Vec2 pivot{0.5f, 0.5f}; // 0..1 inside the own rectangle
    Vec2 anchoredPosition;  // the pivot's offset from the anchors' reference point
    Vec2 sizeDelta;         // size minus the distance between the anchors
    // Degrees clockwise on screen about the pivot; the children turn with it. Picking
    // and drawing follow it; the layout of the children inside it does not change.
    float rotation = 0;

    // This object's rectangle inside `parent` (same units).
    Rect place(Rect parent) const;
};

} // namespace eng
