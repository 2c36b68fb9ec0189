#include "engine/ui/UI.h"

#include "engine/core/GameObject.h"
#include "engine/math/Math.h"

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
