/*
 * Turns pointer positions and navigation commands into hover, press and focus on the elements of a
 * UiLayout. The pointer calls go through pick(), which climbs from the topmost blocking element to
 * the nearest selectable. Navigation and submit() ask the same question at an element's centre, so
 * keyboard and pointer agree on what is covered. layout() has to run before the others, because
 * picking and dragging read the rectangles it leaves behind.
 */
#include "engine/ui/UiEventSystem.h"

#include "engine/core/GameObject.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng {

namespace {

Vec2 centre(Rect r) {
    return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}

// An element that stops a press: a graphic marked as a target, or a selectable.
bool takesPresses(const GameObject& go) {
    // A disabled graphic does not count even when marked as a target; the object may still block
    // through its Text or as a selectable.
    if (const Image* img = go.getComponent<Image>(); img && img->enabled() && img->raycastTarget) {
        return true;
    }
    if (const Text* txt = go.getComponent<Text>(); txt && txt->enabled() && txt->raycastTarget) {
        return true;
    }
    return isSelectable(go);
}

} // namespace

// Looks only at whether the component is switched on: a button that refuses clicks still counts,
// so it swallows a press instead of letting it through.
bool isSelectable(const GameObject& object) {
    const Button* b = object.getComponent<Button>();
    const Slider* s = object.getComponent<Slider>();
    return (b && b->enabled()) || (s && s->enabled());
}

// An enabled Button answers alone; the Slider is asked only when the Button is missing or
// disabled.
bool isInteractable(const GameObject& object) {
    if (const Button* b = object.getComponent<Button>(); b && b->enabled()) {
        return b->canBeClicked();
    }
    if (const Slider* s = object.getComponent<Slider>(); s && s->enabled()) {
        return s->canBeMoved();
    }
    return false;
}

// Elements are in drawing order, so the first match from the end is the one drawn on top. Handle
// and activity are checked again because an object can go away after the layout was built.
int topmostTarget(const UiLayout& layout, Vec2 position) {
    const auto& els = layout.elements();
    for (auto i = static_cast<int>(els.size()) - 1; i >= 0; --i) {
        const UiElement& e = els[static_cast<std::size_t>(i)];
        const GameObject* go = e.object.get();
        if (go && go->activeInHierarchy() && e.contains(position) && takesPresses(*go)) {
            return i;
        }
    }
    return -1;
}

void UiEventSystem::layout(Subsystems& engine, Vec2 screenSize) {
    layout_.build(engine, screenSize);
    if (const GameObject* f = focus_.get(); f && !layout_.find(*f)) {
        focus_ = nullptr;
    }
}

GameObject* UiEventSystem::pick(Vec2 position) const {
    // Parent links are indices into this same list and end at -1. With a plain text at 5 inside a
    // button at 4, the text stops the press and the walk hands it to the button.
    const auto& els = layout_.elements();
    // The topmost target decides: the press belongs to it or to the nearest
    // selectable above it, or goes nowhere.
    for (int j = topmostTarget(layout_, position); j >= 0;
         j = els[static_cast<std::size_t>(j)].parent) {
        GameObject* owner = els[static_cast<std::size_t>(j)].object.get();
        if (owner && isSelectable(*owner)) {
            return isInteractable(*owner) ? owner : nullptr;
        }
    }
    return nullptr;
}

void UiEventSystem::pointerMoved(Vec2 position) {
    hover_ = pick(position);
    // The drag goes on when the pointer has left the slider, since dragSlider() clamps the
    // position to the track.
    if (GameObject* p = press_.get()) {
        if (Slider* s = p->getComponent<Slider>(); s && s->canBeMoved()) {
            dragSlider(*s, position);
        }
    }
}

void UiEventSystem::pointerPressed(Vec2 position) {
    GameObject* target = pick(position);
    hover_ = target;
    press_ = target;
    // The pointer takes over from keyboard focus.
    focus_ = nullptr;
    if (target) {
        if (Slider* s = target->getComponent<Slider>(); s && s->canBeMoved()) {
            dragSlider(*s, position);
        }
    }
}

void UiEventSystem::pointerReleased(Vec2 position) {
    GameObject* pressedObject = press_.get();
    // Emptied before click() runs, so the button's handlers already see no press in progress.
    press_ = nullptr;
    GameObject* under = pick(position);
    hover_ = under;
    // Compared with a fresh pick, so the button must still be usable and uncovered at the release.
    // Dragging off and back on still clicks.
    if (pressedObject && pressedObject == under) {
        if (Button* b = pressedObject->getComponent<Button>()) {
            b->click();
        }
    }
}

void UiEventSystem::dragSlider(Slider& slider, Vec2 position) {
    const UiElement* e = layout_.find(slider.gameObject());
    if (!e || e->rect.width <= 0) {
        return;
    }
    // The handle is as wide as the track is high; its centre travels between the
    // track's ends minus half a handle on each side.
    float handle = std::min(e->rect.height, e->rect.width);
    float travel = e->rect.width - handle;
    // Undoing the element's turn first measures the drag along the track, whatever its angle on
    // screen.
    float x = e->fromScreen(position).x;
    // A track at x 100, 200 wide and 20 high has a handle of 20 and a travel of 180, so x 200
    // gives (200 - 100 - 10) / 180 = 0.5. A track no wider than it is high has no travel and
    // yields minValue.
    float t = travel > 0 ? (x - e->rect.x - handle * 0.5f) / travel : 0.0f;
    slider.setValue(slider.minValue + (slider.maxValue - slider.minValue) * clamp01(t));
}

namespace {
// The Slider's enabled() is not tested here; the caller has already passed the object through
// isSelectable().
bool navigable(const GameObject& go) {
    if (const Button* b = go.getComponent<Button>(); b && b->enabled()) {
        return b->navigation == Navigation::Automatic;
    }
    const Slider* s = go.getComponent<Slider>();
    return s && s->navigation == Navigation::Automatic;
}
} // namespace

// Keeps drawing order, which makes it the order of Next and Previous too. An element covered at
// its centre is left out even if its edges show.
std::vector<GameObject*> UiEventSystem::reachableSelectables() const {
    std::vector<GameObject*> out;
    for (const UiElement& e : layout_.elements()) {
        GameObject* go = e.object.get();
        if (go && isSelectable(*go) && isInteractable(*go) && navigable(*go) &&
            pick(e.toScreen(centre(e.rect))) == go) {
            out.push_back(go);
        }
    }
    return out;
}

void UiEventSystem::navigate(NavCommand command) {
    std::vector<GameObject*> options = reachableSelectables();
    if (options.empty()) {
        focus_ = nullptr;
        return;
    }
    GameObject* current = focus_.get();
    auto at = std::find(options.begin(), options.end(), current);
    // Covers both no focus and a focus that can no longer be reached: the command then starts from
    // the front instead of moving.
    if (at == options.end()) {
        focus_ = options.front();
        return;
    }
    // Up, Down, Next and Previous still leave a slider. With a range of 0 to 50 a step is 5.
    if (Slider* s = current->getComponent<Slider>();
        s && (command == NavCommand::Left || command == NavCommand::Right)) {
        float step = (s->maxValue - s->minValue) * 0.1f;
        s->setValue(s->value + (command == NavCommand::Right ? step : -step));
        return;
    }
    auto index = static_cast<std::size_t>(at - options.begin());
    if (command == NavCommand::Next) {
        focus_ = options[(index + 1) % options.size()];
        return;
    }
    if (command == NavCommand::Previous) {
        // Adding the size first keeps the unsigned index from dropping below zero: with 4 options,
        // index 0 goes to (0 + 4 - 1) % 4 = 3.
        focus_ = options[(index + options.size() - 1) % options.size()];
        return;
    }
    Vec2 dir = command == NavCommand::Up     ? Vec2{0, -1}
               : command == NavCommand::Down ? Vec2{0, 1}
               : command == NavCommand::Left ? Vec2{-1, 0}
                                             : Vec2{1, 0};
    // Not null, because the options were taken from the layout's own elements.
    const UiElement* here = layout_.find(*current);
    Vec2 from = here->toScreen(centre(here->rect));
    GameObject* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (GameObject* go : options) {
        if (go == current) {
            continue;
        }
        const UiElement* e = layout_.find(*go);
        Vec2 d = e->toScreen(centre(e->rect)) - from;
        float along = d.x * dir.x + d.y * dir.y;
        // Candidates must lie more than half a pixel ahead, which rules out neighbours level with
        // the current one.
        if (along <= 0.5f) {
            continue;
        }
        // Straight ahead wins over closer but far off to the side.
        float across = std::fabs(d.x * dir.y - d.y * dir.x);
        // The lowest score wins: 100 ahead and 0 aside scores 100, beating 60 ahead and 30 aside
        // at 120.
        float score = along + 2.0f * across;
        if (score < bestScore) {
            bestScore = score;
            best = go;
        }
    }
    // With nothing in that direction the focus stays; unlike Next and Previous, the arrows do not
    // wrap round.
    if (best) {
        focus_ = best;
    }
}

void UiEventSystem::submit() {
    GameObject* current = focus_.get();
    const UiElement* e = current ? layout_.find(*current) : nullptr;
    if (!e || pick(e->toScreen(centre(e->rect))) != current) {
        return; // switched off or covered since it was focused
    }
    if (Button* b = current->getComponent<Button>()) {
        b->click();
    }
}

// The order of the tests is the priority. A held button looks pressed only while the pointer is
// over it.
SelectionState UiEventSystem::state(const GameObject& object) const {
    if (!isInteractable(object)) {
        return SelectionState::Disabled;
    }
    if (press_.get() == &object && hover_.get() == &object) {
        return SelectionState::Pressed;
    }
    if (hover_.get() == &object || focus_.get() == &object) {
        return SelectionState::Highlighted;
    }
    return SelectionState::Normal;
}

} // namespace eng
