// The user-interface model: panels are scene objects; these components are
// their interactive parts. A renderer draws them; the model works without one.
// Layout lives in Canvas and RectTransform; pointer and navigation state in
// UiEventSystem.
#pragma once

#include "engine/asset/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/math/Math.h"
#include "engine/render/RenderTexture.h"

#include <string>

namespace eng {

class TypeRegistry;

// How a selectable element looks right now.
enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

// Whether keyboard/gamepad navigation stops at a selectable ("none": the pointer only,
// e.g. the driving screen's buttons, which the arrow keys must not light up).
enum class Navigation { Automatic, None };

class Button : public Component {
public:
    static void registerType(TypeRegistry& r);
    bool interactable = true;
    Event onClick;
    Navigation navigation = Navigation::Automatic;
    // Tints multiplied into the Image on the button's object, by state.
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    // Played once after each click's actions (so a click that mutes is not heard).
    AudioClipRef clickSound;

    // A click as the player makes it: only on an active, interactable button.
    // Returns whether the click happened.
    bool click();
    bool canBeClicked() const { return interactable && isActiveAndEnabled(); }
    Color tint(SelectionState state) const;
};

class Slider : public Component {
public:
    static void registerType(TypeRegistry& r);
    float minValue = 0;
    float maxValue = 1;
    float value = 0;
    Event onValueChanged;
    bool interactable = true;
    Navigation navigation = Navigation::Automatic;
    // Drawn from the left: the track over the whole rectangle, the fill up to the
    // value, a square handle (the rectangle's height) centred on the value.
    Color trackColor{0.25f, 0.25f, 0.25f, 1};
    Color fillColor{0.35f, 0.6f, 0.95f, 1};
    Color handleColor{1, 1, 1, 1};

    // Moves the slider (clamped to its range) and runs the change event when the value changed.
    void setValue(float v);
    // Sets the value without running the change event.
    void setValueWithoutNotify(float v);
    // 0..1 along the track.
    float normalizedValue() const;
    bool canBeMoved() const { return interactable && isActiveAndEnabled(); }
};

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class Text : public Component {
public:
    static void registerType(TypeRegistry& r);
    std::string text;
    // A TrueType font relative to the content directory; empty: DejaVu Sans.
    std::string font;
    int fontSize = 14; // canvas units
    Color color{0.196f, 0.196f, 0.196f, 1};
    TextAnchor alignment = TextAnchor::UpperLeft;
    // Break lines at the rectangle's width (at spaces where it can); off: one line per
    // "\n", running past the edges.
    bool wrap = true;
    // Whether a pointer press on the text's rectangle stops here (and goes to the
    // selectable it belongs to) instead of passing to what lies behind.
    bool raycastTarget = true;
};

// Nine-slice borders of a sprite in its pixels: the corners keep their size, the
// edges stretch along one axis and the centre along both.
struct SpriteBorder {
    static void registerType(TypeRegistry& r);
    float left = 0, top = 0, right = 0, bottom = 0;
    bool any() const { return left > 0 || top > 0 || right > 0 || bottom > 0; }
};

class Image : public Component {
public:
    static void registerType(TypeRegistry& r);
    TextureRef sprite; // none: a plain rectangle of `color`
    // What a camera draws into, shown in place of the sprite (the minimap); tinted by
    // `color`, a plain rectangle of it until a camera has drawn there.
    RenderTextureRef texture;
    Color color{1, 1, 1, 1};
    SpriteBorder border;
    bool raycastTarget = true;
};

} // namespace eng
