/*
 * Flattens the object trees under enabled canvases into one list of elements in drawing order. A
 * build empties the lists in begin(), gathers canvases in collectRoots(), then sorts and walks
 * them in finish(). Placement is worked out in canvas units and scaled to pixels as each element
 * is stored. Pointers from find() lead into that list and last only until the next build.
 */
#include "engine/ui/UiLayout.h"

#include "engine/core/GameObject.h"
#include "engine/core/Subsystems.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

#include <cmath>

namespace eng {

// Two rectangles sharing an edge do not both claim a point on it, and one of zero width or height
// contains nothing.
bool rectContains(Rect r, Vec2 p) {
    return p.x >= r.x && p.y >= r.y && p.x < r.x + r.width && p.y < r.y + r.height;
}

namespace {
// At 90 degrees (1, 0) becomes (0, 1), which points down the screen.
Vec2 turn(Vec2 v, float degrees) {
    const float c = std::cos(degrees * kDeg2Rad), s = std::sin(degrees * kDeg2Rad);
    // Clockwise on screen, where y grows downwards.
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}
} // namespace

Vec2 UiElement::toScreen(Vec2 p) const {
    if (!turned()) {
        return p;
    }
    return pivotOnScreen + turn(p - pivot, rotation);
}

// Takes the steps of toScreen() backwards: off the drawn pivot, turned back, onto the flat one.
Vec2 UiElement::fromScreen(Vec2 p) const {
    if (!turned()) {
        return p;
    }
    return pivot + turn(p - pivotOnScreen, -rotation);
}

bool UiElement::contains(Vec2 p) const {
    return rectContains(rect, fromScreen(p));
}

void UiLayout::build(Subsystems& engine, Vec2 screenSize) {
    begin(screenSize);
    // The order counts for equal sorting orders: the sort is stable, so persistent canvases are
    // drawn over those of the active scene.
    collectRoots(engine.activeScene().roots());
    collectRoots(engine.persistentScene().roots());
    finish();
}

void UiLayout::build(const std::vector<GameObject*>& roots, Vec2 screenSize) {
    begin(screenSize);
    collectRoots(roots);
    finish();
}

void UiLayout::begin(Vec2 screenSize) {
    elements_.clear();
    canvases_.clear();
    screen_ = screenSize;
}

void UiLayout::collectRoots(const std::vector<GameObject*>& roots) {
    for (GameObject* root : roots) {
        if (root->activeSelf() && !root->isDestroyed()) {
            collectCanvases(*root, canvases_);
        }
    }
}

void UiLayout::finish() {
    // A stable insertion sort: canvases are few, and std::stable_sort would allocate its
    // buffer every frame.
    for (std::size_t i = 1; i < canvases_.size(); ++i) {
        GameObject* c = canvases_[i];
        int order = c->getComponent<Canvas>()->sortingOrder;
        std::size_t j = i;
        // The strict comparison leaves equal orders in place, so 1, 0, 1 becomes 0, 1, 1 with the
        // two 1s as they were collected.
        for (; j > 0 && canvases_[j - 1]->getComponent<Canvas>()->sortingOrder > order; --j) {
            canvases_[j] = canvases_[j - 1];
        }
        canvases_[j] = c;
    }
    for (std::size_t i = 0; i < canvases_.size(); ++i) {
        float scale = canvases_[i]->getComponent<Canvas>()->scaleFor(screen_);
        // The canvas size in its own units: a screen 1920 wide at scale 2 gives 960, and
        // addSubtree() multiplies it back.
        Rect canvasRect{0, 0, screen_.x / scale, screen_.y / scale};
        addSubtree(*canvases_[i], canvasRect, scale, static_cast<int>(i), -1);
    }
    canvases_.clear(); // raw pointers do not outlive the build
}

void UiLayout::collectCanvases(GameObject& go, std::vector<GameObject*>& out) {
    // A disabled canvas does not end the search, so an enabled one deeper down becomes a canvas of
    // its own.
    if (Canvas* c = go.getComponent<Canvas>(); c && c->enabled()) {
        out.push_back(&go);
        return; // a canvas inside a canvas is laid out as part of the outer one
    }
    for (GameObject* child : go.children()) {
        if (child->activeSelf() && !child->isDestroyed()) {
            collectCanvases(*child, out);
        }
    }
}

void UiLayout::addSubtree(GameObject& go, Rect parentRect, float scale, int canvas, int parent) {
    // The canvas object itself covers the screen; its own RectTransform is ignored.
    Rect local = parentRect;
    Vec2 pivot{0.5f, 0.5f};
    float rotation = 0;
    if (parent >= 0) {
        // Without a RectTransform the object takes its parent's whole rectangle and turns about
        // the middle.
        if (const RectTransform* rt = go.getComponent<RectTransform>()) {
            local = rt->place(parentRect);
            pivot = rt->pivot;
            rotation = rt->rotation;
        }
    }
    const Rect r{local.x * scale, local.y * scale, local.width * scale, local.height * scale};
    const Vec2 at{r.x + r.width * pivot.x, r.y + r.height * pivot.y};
    // Turning about its own pivot inside a turned parent: the pivot goes where the parent
    // draws it, the angles add up.
    Vec2 onScreen = at;
    if (parent >= 0) {
        // This reference must not be used after the push_back below, which may move the elements.
        const UiElement& p = elements_[static_cast<std::size_t>(parent)];
        onScreen = p.toScreen(at);
        rotation += p.rotation;
    }
    int index = static_cast<int>(elements_.size());
    // Stored before the children are visited: they read their parent by this index and are drawn
    // after it.
    elements_.push_back({Handle<GameObject>(go), r, scale, canvas, parent, rotation, at, onScreen});
    for (GameObject* child : go.children()) {
        if (child->activeSelf() && !child->isDestroyed()) {
            // Children get the unscaled rectangle; passing the pixel one would apply the scale
            // again at each level.
            addSubtree(*child, local, scale, canvas, index);
        }
    }
}

const UiElement* UiLayout::find(const GameObject& object) const {
    int i = indexOf(object);
    return i < 0 ? nullptr : &elements_[static_cast<std::size_t>(i)];
}

int UiLayout::indexOf(const GameObject& object) const {
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        if (elements_[i].object.get() == &object) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

} // namespace eng
