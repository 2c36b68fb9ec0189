// The screen UI as laid out for one screen size: every active object under an
// active canvas with its rectangle in screen pixels, in drawing order (canvases
// by sorting order, then hierarchy order: parents before children, earlier
// siblings before later ones). The frontend draws this list and the event
// system picks from its end.
#pragma once

#include "engine/core/Handle.h"
#include "engine/math/Math.h"

#include <vector>

namespace eng {

class Subsystems;
class GameObject;
class Canvas;

// An element turned by its RectTransform's rotation (or an ancestor's) keeps `rect` as it
// lies before turning; toScreen() maps a point of it to where it is drawn: turned by
// `rotation` about `pivot`, which lands on `pivotOnScreen`.
struct UiElement {
    Handle<GameObject> object;
    Rect rect;          // screen pixels, origin top-left, before turning
    float scale = 1;    // screen pixels per canvas unit (font sizes and borders scale with it)
    int canvas = 0;     // index of its canvas in drawing order
    int parent = -1;    // index of the parent element, -1 for a canvas root
    float rotation = 0; // degrees clockwise on screen, its own and its ancestors' together
    Vec2 pivot, pivotOnScreen;

    bool turned() const {
        return rotation != 0 || pivot.x != pivotOnScreen.x || pivot.y != pivotOnScreen.y;
    }
    Vec2 toScreen(Vec2 p) const;
    Vec2 fromScreen(Vec2 p) const;
    // Whether a screen point lies on the element as drawn.
    bool contains(Vec2 p) const;
};

class UiLayout {
public:
    // Lays out every loaded scene (active scene, then persistent objects).
    void build(Subsystems& engine, Vec2 screenSize);
    // Lays out the canvases under these roots only.
    void build(const std::vector<GameObject*>& roots, Vec2 screenSize);

    const std::vector<UiElement>& elements() const { return elements_; }
    // The element of an object, or nullptr when it is not laid out (inactive, no canvas).
    const UiElement* find(const GameObject& object) const;
    int indexOf(const GameObject& object) const;
    Vec2 screenSize() const { return screen_; }
    // The screen density the interface implies: kReferenceDpi at one pixel per canvas unit,
    // scaled as the first canvas is (kReferenceDpi with none laid out). A window reports it as
    // the screen's, so that what is sized in density-independent pixels (banners) keeps its
    // share of the screen beside the interface.
    static constexpr float kReferenceDpi = 160;
    float interfaceDpi() const {
        return elements_.empty() ? kReferenceDpi : kReferenceDpi * elements_.front().scale;
    }

private:
    void begin(Vec2 screenSize);
    void collectRoots(const std::vector<GameObject*>& roots);
    void finish();
    void collectCanvases(GameObject& go, std::vector<GameObject*>& out);
    void addSubtree(GameObject& go, Rect parentRect, float scale, int canvas, int parent);

    std::vector<UiElement> elements_;
    std::vector<GameObject*> canvases_; // during a build only; kept for its capacity
    Vec2 screen_;
};

// Whether a screen point lies in a rectangle (left/top edges inside, right/bottom outside).
bool rectContains(Rect r, Vec2 p);

} // namespace eng
