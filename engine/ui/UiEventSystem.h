// Pointer picking, keyboard/gamepad navigation and the selection states of the
// screen UI, on top of a UiLayout. The frontend feeds it pointer positions in
// screen pixels and navigation commands between frames (never inside a
// component callback); clicks and slider changes run their events from those
// calls. Works without a window: tests feed it directly.
//
// A press goes to the topmost element under the pointer that takes presses (a raycast-target
// Image or Text, or an object with a Button or Slider); it belongs to the nearest Button or
// Slider at or above it, and goes nowhere when there is none (an open panel blocks what is
// behind it) or that one is not interactable. A click fires on the release inside the button
// that took the press. Navigation (arrows, Tab/Shift+Tab, Enter; d-pad, A) moves a focus
// between the interactable selectables a press could reach, leaving out those with
// navigation "none" (they still take presses: the driving screen's buttons, so that the
// steering arrows do not light them up); left/right on a focused slider move it by a tenth
// of its range; the first command focuses the first one. A focus on an element that left
// the screen (its panel closed) is let go at the next layout. Rotated elements are picked
// through the turn (UiElement::contains, topmostTarget).
#pragma once

#include "engine/core/Handle.h"
#include "engine/math/Math.h"
#include "engine/ui/UI.h"
#include "engine/ui/UiLayout.h"

namespace eng {

class Subsystems;
class GameObject;

enum class NavCommand { Up, Down, Left, Right, Next, Previous };

class UiEventSystem {
public:
    // Lays the UI out again (the frontend does this once per frame, before feeding). A focus
    // on an element that is no longer on screen (its panel closed) is let go.
    void layout(Subsystems& engine, Vec2 screenSize);
    UiLayout& currentLayout() { return layout_; }
    const UiLayout& currentLayout() const { return layout_; }

    // --- pointer (screen pixels) -----------------------------------------------------
    void pointerMoved(Vec2 position);
    void pointerPressed(Vec2 position);
    // A button pressed earlier clicks when the release is inside it.
    void pointerReleased(Vec2 position);
    // The selectable (object with a Button or Slider) that a press at `position`
    // reaches: the topmost element there that takes presses decides; when it belongs
    // to no selectable, or to one that is not interactable, the press goes nowhere.
    GameObject* pick(Vec2 position) const;

    // --- navigation (arrows/Tab/Enter; d-pad/A) --------------------------------------
    // Moves the focus between the navigable selectables that a press could reach. With no focus
    // yet, any command focuses the first one. Left/Right on a focused slider move it
    // by a tenth of its range instead.
    void navigate(NavCommand command);
    // Enter / gamepad A: clicks the focused button.
    void submit();
    GameObject* focused() const { return focus_.get(); }
    // Puts the focus on an object (the next command moves on from there), or clears it.
    void setFocus(GameObject* object) { focus_ = object; }
    void clearFocus() { focus_ = nullptr; }

    GameObject* hovered() const { return hover_.get(); }
    GameObject* pressed() const { return press_.get(); }
    SelectionState state(const GameObject& object) const;

private:
    std::vector<GameObject*> reachableSelectables() const;
    void dragSlider(Slider& slider, Vec2 position);

    UiLayout layout_;
    Handle<GameObject> hover_, press_, focus_;
};

// The index in `layout` of the topmost element at `position` that takes presses (a
// raycast-target Image or Text, a Button or Slider), or -1 where nothing does.
int topmostTarget(const UiLayout& layout, Vec2 position);

// Whether the object has an enabled Button or Slider, and whether a player can use it now.
bool isSelectable(const GameObject& object);
bool isInteractable(const GameObject& object);

} // namespace eng
