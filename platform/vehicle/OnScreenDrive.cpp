/*
 * Each frame it shows the steering controls for the truck's mode, gathers the held points and, if
 * there are any, lays out the UI and tests the controls against them. The wheel is worked first,
 * because the point that holds it is then ignored by the pedal and button tests. The resulting
 * axes go to the engine's input, and a local merge of them chooses which pictures light up. The
 * wheel's angle, its holder and the pictures' colours carry over between frames until disabling
 * resets them.
 */
#include "platform/vehicle/OnScreenDrive.h"

#include "engine/io/Device.h"
#include "engine/run/Engine.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEventSystem.h"
#include "platform/touch/TouchInput.h"

#include <algorithm>

namespace vehicle {

namespace {
void show(const eng::Handle<eng::GameObject>& control, bool on) {
    // Writes only on a change, since showForMode() runs every frame; an unset handle is skipped.
    if (eng::GameObject* go = control.get(); go && go->activeSelf() != on) {
        go->setActive(on);
    }
}

// Whether a layout of the screen would hold the object, as UiLayout::build collects
// them: it and every object above it are on, and one of them has a switched-on canvas.
bool laidOut(const eng::GameObject& object) {
    // The walk goes on past a canvas it has found, because a switched-off object higher up still
    // hides the control.
    bool canvas = false;
    for (const eng::GameObject* go = &object; go; go = go->parent()) {
        if (!go->activeSelf() || go->isDestroyed()) {
            return false;
        }
        if (const eng::Canvas* c = go->getComponent<eng::Canvas>(); c && c->enabled()) {
            canvas = true;
        }
    }
    return canvas;
}
} // namespace

void OnScreenDrive::showForMode() {
    const TruckController* t = truck.get();
    if (!t) {
        return;
    }
    show(steeringWheel, t->useSteeringWheel);
    // With both flags set the wheel wins: it is shown and the buttons stay hidden.
    bool buttons = !t->useSteeringWheel && !t->useTiltSteering;
    show(left, buttons);
    show(right, buttons);
}

const OnScreenDrive::Point* OnScreenDrive::on(const eng::Handle<eng::GameObject>& control) const {
    const eng::GameObject* go = control.get();
    const int index = go ? layout_.indexOf(*go) : -1;
    if (index < 0) {
        return nullptr;
    }
    const auto& els = layout_.elements();
    for (const Point& p : points_) {
        if (p.source == wheelHolder_) {
            continue;
        }
        // Only where the control is on top: a panel over it (the chooser, an ad) takes the
        // press; its own labels and parts do not.
        for (int j = eng::topmostTarget(layout_, p.at); j >= index;
             j = els[static_cast<std::size_t>(j)].parent) {
            // Say the control is element 5 and its label 6: a press on the label climbs from 6 to
            // 5 and matches. A press on panel 9 whose parent is 0 drops below 5 and ends the loop,
            // as does a negative index when nothing is hit.
            if (j == index) {
                return &p;
            }
        }
    }
    return nullptr;
}

void OnScreenDrive::turnWheel() {
    wheel_.setMaxAngle(maxWheelAngle);
    const eng::GameObject* go = steeringWheel.get();
    const eng::UiElement* element = go ? layout_.find(*go) : nullptr;
    if (!element) {
        wheelHolder_ = kNobody;
        wheel_.reset(); // hidden (another scheme): straight when it comes back
        return;
    }
    const Point* holder = nullptr;
    for (const Point& p : points_) {
        if (p.source == wheelHolder_) {
            holder = &p;
        }
    }
    // Only a wheel whose holder is gone looks for a new one, so a finger that slid off it keeps it
    // and a second finger cannot take it over.
    if (!holder) {
        holder = on(steeringWheel);
    }
    if (!holder) {
        wheelHolder_ = kNobody;
        wheel_.release(eng::Time::unscaledDeltaTime());
        return;
    }
    wheelHolder_ = holder->source;
    const eng::Rect r = element->rect;
    const eng::Vec2 centre = element->toScreen({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
    wheel_.hold(centre, std::min(r.width, r.height) * 0.5f, holder->at);
}

void OnScreenDrive::releaseWheel() {
    wheel_.setMaxAngle(maxWheelAngle);
    wheelHolder_ = kNobody;
    const eng::GameObject* go = steeringWheel.get();
    // No layout was built this frame, so layout_ may be out of date and the object hierarchy is
    // asked instead.
    if (go && laidOut(*go)) {
        wheel_.release(eng::Time::unscaledDeltaTime());
    } else {
        wheel_.reset();
    }
}

void OnScreenDrive::showWheelAngle() {
    eng::GameObject* go = steeringWheel.get();
    eng::RectTransform* rt = go ? go->getComponent<eng::RectTransform>() : nullptr;
    if (rt && rt->rotation != wheel_.angle()) {
        rt->rotation = wheel_.angle();
    }
}

void OnScreenDrive::update() {
    showForMode();
    points_.clear();
    if (touch::getMouseButton(0)) {
        points_.push_back({kPointer, touch::pointerPosition()});
    }
    for (int i = 0; i < eng::Input::touchCount(); ++i) {
        eng::Touch t = eng::Input::getTouch(i);
        // A finger lifted in this frame is left out, so its control lets go at once.
        if (t.phase != eng::TouchPhase::Ended && t.phase != eng::TouchPhase::Cancelled) {
            points_.push_back({t.fingerId, t.position});
        }
    }
    eng::DriveAxes a;
    float buttons = 0;
    if (points_.empty()) {
        // Nothing is down, so nothing is held: the layout waits for a finger.
        releaseWheel();
    } else {
        layout_.build(gameObject().engine(), {static_cast<float>(eng::Screen::width()),
                                              static_cast<float>(eng::Screen::height())});
        turnWheel();
        a.throttle = on(gas) ? 1.0f : 0.0f;
        a.brake = on(brake) ? 1.0f : 0.0f;
        // Left and right held together cancel out to 0.
        buttons = (on(right) ? 1.0f : 0.0f) - (on(left) ? 1.0f : 0.0f);
    }
    showWheelAngle();
    float wheel = wheel_.steer();
    // The stronger steering wins and a tie goes to the buttons: wheel 0.4 with the right button
    // gives 1, wheel 0.4 with no button gives 0.4.
    a.steer = std::fabs(wheel) > std::fabs(buttons) ? wheel : buttons;
    axes_ = a;
    eng::InputState& input = gameObject().engine().input();
    input.setOnScreenDrive(a);
    eng::DriveAxes driven = input.drive();
    // This merged copy only feeds the pressed look; a held button outranks the merged steering, so
    // the button under the finger is the one that lights up.
    driven.throttle = std::max(driven.throttle, a.throttle);
    driven.brake = std::max(driven.brake, a.brake);
    driven.steer = std::fabs(buttons) > 0 ? buttons : driven.steer;
    // The pressed look is only seen; the next drawn frame puts it right.
    if (gameObject().engine().drawsPictures()) {
        showPressed(driven);
    }
}

void OnScreenDrive::showPressed(const eng::DriveAxes& driven) {
    const eng::Handle<eng::GameObject>* controls[4] = {&gas, &brake, &left, &right};
    const bool steersLeft = driven.steer < 0;
    const bool steersRight = driven.steer > 0;
    const bool held[4] = {driven.throttle > 0, driven.brake > 0, steersLeft, steersRight};
    for (int i = 0; i < 4; ++i) {
        Look& look = looks_[i];
        eng::GameObject* go = controls[i]->get();
        eng::Image* image = go ? go->getComponent<eng::Image>() : nullptr;
        // When a control's picture is swapped, the old one gets its colour back first; the new
        // one's colour is then recorded before it is ever lit here.
        if (image != look.image.get()) {
            if (eng::Image* before = look.image.get(); before && look.pressed) {
                before->color = look.normal;
            }
            look = Look{image ? eng::Handle<eng::Image>(*image) : eng::Handle<eng::Image>(),
                        image ? image->color : eng::Color{}, false};
        }
        // A hidden control counts as not pressed, so its picture returns to normal even while the
        // keyboard drives.
        const bool pressed = image && held[i] && go->activeInHierarchy();
        if (image && pressed != look.pressed) {
            look.pressed = pressed;
            image->color = pressed ? pressedColor : look.normal;
        }
    }
}

void OnScreenDrive::onDisable() {
    axes_ = {};
    showPressed({});
    wheelHolder_ = kNobody;
    wheel_.reset();
    showWheelAngle();
    // The cleared axes are sent from here because update() no longer runs to replace the last
    // ones.
    gameObject().engine().input().setOnScreenDrive({});
}

} // namespace vehicle
