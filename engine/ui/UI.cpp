/*
 * Holds the behaviour of buttons and sliders and registers the UI components' fields by name. A
 * click passes the interactable check, runs its actions and then plays its sound; a slider change
 * is clamped first and raises its event only when the stored value really differs. Both run their
 * events synchronously, so handlers act before the call returns.
 */
#include "engine/ui/UI.h"

#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Subsystems.h"
#include "engine/math/Math.h"
#include "engine/render/RenderCodecs.h"
#include "engine/ui/UiCodecs.h"

namespace eng {

bool Button::click() {
    if (!canBeClicked()) {
        return false;
    }
    // The actions may destroy this button (a panel closing itself at once).
    Subsystems& engine = gameObject().engine();
    // Copied, like the engine reference above, before the actions run: once they have destroyed
    // the button, neither clickSound nor gameObject() may be read.
    AudioClipRef sound = clickSound;
    onClick.invoke();
    engine.audio().playClip(sound, 1, engine.clock().realTime);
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
    // Normal breaks out of the switch to here, so a value outside the enum also gets the normal
    // tint.
    return normalColor;
}

void Slider::setValue(float v) {
    float clamped = clamp(v, minValue, maxValue);
    // The comparison uses the clamped value: with a range of 0 to 1 and value at 1, setValue(1.5)
    // clamps to 1 and returns without an event.
    if (clamped == value) {
        return;
    }
    // Stored before the event runs, so handlers read the new value, and one that sets the same
    // value again stops at the check above instead of recursing.
    value = clamped;
    onValueChanged.invoke();
}

void Slider::setValueWithoutNotify(float v) {
    value = clamp(v, minValue, maxValue);
}

float Slider::normalizedValue() const {
    // An empty or reversed range gives 0, which keeps the division below from having a zero or
    // negative divisor.
    if (maxValue <= minValue) {
        return 0;
    }
    // For a range of 10 to 20, value 15 gives 0.5. The field is public and can be set past the
    // range without setValue(), so the result is clamped too: 25 gives 1.
    return clamp01((value - minValue) / (maxValue - minValue));
}

void Button::registerType(TypeRegistry& r) {
    r.component<Button>("Button")
        .field("interactable", &Button::interactable)
        .field("onClick", &Button::onClick)
        .field("navigation", &Button::navigation)
        .field("normalColor", &Button::normalColor)
        .field("highlightedColor", &Button::highlightedColor)
        .field("pressedColor", &Button::pressedColor)
        .field("disabledColor", &Button::disabledColor)
        .field("clickSound", &Button::clickSound);
}

// The value field is registered as a bare member, so writing through it skips the clamp and the
// event; the setValue operation goes through both.
void Slider::registerType(TypeRegistry& r) {
    r.component<Slider>("Slider")
        .field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("value", &Slider::value)
        .field("onValueChanged", &Slider::onValueChanged)
        .field("interactable", &Slider::interactable)
        .field("navigation", &Slider::navigation)
        .field("trackColor", &Slider::trackColor)
        .field("fillColor", &Slider::fillColor)
        .field("handleColor", &Slider::handleColor)
        .op("setValue", &Slider::setValue);
}

void Text::registerType(TypeRegistry& r) {
    r.component<Text>("Text")
        .field("text", &Text::text)
        .field("font", &Text::font)
        .field("fontSize", &Text::fontSize)
        .field("color", &Text::color)
        .field("alignment", &Text::alignment)
        .field("wrap", &Text::wrap)
        .field("raycastTarget", &Text::raycastTarget);
}

// Registered as a record, not a component: it is a plain value held inside Image, whose border
// field has this type.
void SpriteBorder::registerType(TypeRegistry& r) {
    r.record<SpriteBorder>("SpriteBorder")
        .field("left", &SpriteBorder::left)
        .field("top", &SpriteBorder::top)
        .field("right", &SpriteBorder::right)
        .field("bottom", &SpriteBorder::bottom);
}

void Image::registerType(TypeRegistry& r) {
    r.component<Image>("Image")
        .field("sprite", &Image::sprite)
        .field("texture", &Image::texture)
        .field("color", &Image::color)
        .field("border", &Image::border)
        .field("raycastTarget", &Image::raycastTarget);
}

} // namespace eng
