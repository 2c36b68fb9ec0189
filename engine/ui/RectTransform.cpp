/*
 * Computes a UI object's rectangle from its parent's, using the anchors, pivot, offset and size,
 * and registers these fields. Rotation takes no part in the result.
 */
#include "engine/ui/RectTransform.h"

#include "engine/reflect/Reflect.h"

namespace eng {

Rect RectTransform::place(Rect parent) const {
    float minX = parent.x + parent.width * anchorMin.x;
    float minY = parent.y + parent.height * anchorMin.y;
    float maxX = parent.x + parent.width * anchorMax.x;
    float maxY = parent.y + parent.height * anchorMax.y;
    // In a parent 200 wide, anchors 0 and 1 with sizeDelta.x = -20 give w = 180. Where both
    // anchors are equal, sizeDelta is the size itself.
    float w = maxX - minX + sizeDelta.x;
    float h = maxY - minY + sizeDelta.y;
    // The pivot lands on the anchors' reference point (the point between them that the
    // pivot names) moved by anchoredPosition.
    float px = minX + (maxX - minX) * pivot.x + anchoredPosition.x;
    float py = minY + (maxY - minY) * pivot.y + anchoredPosition.y;
    // Continuing with pivot 0.5, no offset and parent.x = 0: px = 100, so the left edge is 100 -
    // 90 = 10.
    return {px - w * pivot.x, py - h * pivot.y, w, h};
}

void RectTransform::registerType(TypeRegistry& r) {
    r.component<RectTransform>("RectTransform")
        .field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("pivot", &RectTransform::pivot)
        .field("anchoredPosition", &RectTransform::anchoredPosition)
        .field("sizeDelta", &RectTransform::sizeDelta)
        .field("rotation", &RectTransform::rotation);
}

} // namespace eng
