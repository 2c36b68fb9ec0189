/*
 * Fires button and slider callbacks, for sliders only when the clamped value really changes.
 */
#include "engine/UI.h"

#include "engine/GameObject.h"
#include "engine/Math.h"

namespace eng {

bool Button::click() {
    if (!interactable || !isActiveAndEnabled()) {
        return false;
    }
    onClick.invoke();
    return true;
}

void Slider::setValue(float v) {
    float clamped = clamp(v, minValue, maxValue);
    // Compared after clamping: at value 1 in a range of 0 to 1, setting 5 notifies nobody.
    if (clamped == value) {
        return;
    }
    value = clamped;
    onValueChanged.invoke();
}

void Slider::setValueWithoutNotify(float v) {
    value = clamp(v, minValue, maxValue);
}

} // namespace eng
