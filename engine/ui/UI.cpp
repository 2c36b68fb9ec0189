#include "engine/ui/UI.h"

#include "engine/core/GameObject.h"
#include "engine/math/Math.h"

namespace eng {

bool Button::click() {
    if (!canBeClicked()) {
        return false;
    }
    onClick.invoke();
    return true;
}

Color Button::tint(SelectionState state) const {
    switch (state) {
    case SelectionState::Highlighted:
        return highlightedColor;
    case SelectionState::Pressed:
        return pressedColor;
    case SelectionState::Disabled:
        return disabledColor;
    case SelectionState::Normal:
        break;
    }
    return normalColor;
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

float Slider::normalizedValue() const {
    if (maxValue <= minValue) {
        return 0;
    }
    return clamp01((value - minValue) / (maxValue - minValue));
}

} // namespace eng
