#include "engine/ui/UiLayout.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace eng {

bool rectContains(Rect r, Vec2 p) {
    return p.x >= r.x && p.y >= r.y && p.x < r.x + r.width && p.y < r.y + r.height;
}

void UiLayout::build(Engine& engine, Vec2 screenSize) {
    std::vector<GameObject*> roots = engine.activeScene().roots();
    const auto& persistent = engine.persistentScene().roots();
    roots.insert(roots.end(), persistent.begin(), persistent.end());
    build(roots, screenSize);
}

void UiLayout::build(const std::vector<GameObject*>& roots, Vec2 screenSize) {
    elements_.clear();
    screen_ = screenSize;
    std::vector<GameObject*> canvases;
    for (GameObject* root : roots) {
        if (root->activeSelf() && !root->isDestroyed()) {
            collectCanvases(*root, canvases);
        }
    }
    std::stable_sort(canvases.begin(), canvases.end(), [](GameObject* a, GameObject* b) {
        return a->getComponent<Canvas>()->sortingOrder < b->getComponent<Canvas>()->sortingOrder;
    });
    for (std::size_t i = 0; i < canvases.size(); ++i) {
        float scale = canvases[i]->getComponent<Canvas>()->scaleFor(screenSize);
        Rect canvasRect{0, 0, screenSize.x / scale, screenSize.y / scale};
        addSubtree(*canvases[i], canvasRect, scale, static_cast<int>(i), -1);
    }
}

void UiLayout::collectCanvases(GameObject& go, std::vector<GameObject*>& out) {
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
    if (parent >= 0) {
        if (const RectTransform* rt = go.getComponent<RectTransform>()) {
            local = rt->place(parentRect);
        }
    }
    int index = static_cast<int>(elements_.size());
    elements_.push_back(
        {Handle<GameObject>(go),
         {local.x * scale, local.y * scale, local.width * scale, local.height * scale},
         scale,
         canvas,
         parent});
    for (GameObject* child : go.children()) {
        if (child->activeSelf() && !child->isDestroyed()) {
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
