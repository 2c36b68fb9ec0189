#include "platform/vehicle/OnScreenDrive.h"

#include "engine/core/Engine.h"
#include "engine/io/Device.h"
#include "engine/ui/UiEventSystem.h"
#include "platform/touch/TouchInput.h"

#include <algorithm>

namespace vehicle {

namespace {
void show(const eng::Handle<eng::GameObject>& control, bool on) {
    if (eng::GameObject* go = control.get(); go && go->activeSelf() != on) {
        go->setActive(on);
    }
}
} // namespace

void OnScreenDrive::showForMode() {
    const TruckController* t = truck.get();
    if (!t) {
        return;
    }
    show(steeringWheel, t->useSteeringWheel);
    bool buttons = !t->useSteeringWheel && !t->useTiltSteering;
    show(left, buttons);
    show(right, buttons);
}

bool OnScreenDrive::held(const eng::Handle<eng::GameObject>& control, eng::Vec2* at) const {
    const eng::GameObject* go = control.get();
    const int index = go ? layout_.indexOf(*go) : -1;
    if (index < 0) {
        return false;
    }
    const auto& els = layout_.elements();
    for (eng::Vec2 p : points_) {
        // Only where the control is on top: a panel over it (the chooser, an ad) takes the
        // press; its own labels and parts do not.
        for (int j = eng::topmostTarget(layout_, p); j >= index;
             j = els[static_cast<std::size_t>(j)].parent) {
            if (j == index) {
                if (at) {
                    *at = p;
                }
                return true;
            }
        }
    }
    return false;
}

void OnScreenDrive::update() {
    showForMode();
    points_.clear();
    if (touch::getMouseButton(0)) {
        points_.push_back(touch::pointerPosition());
    }
    for (int i = 0; i < eng::Input::touchCount(); ++i) {
        eng::Touch t = eng::Input::getTouch(i);
        if (t.phase != eng::TouchPhase::Ended && t.phase != eng::TouchPhase::Cancelled) {
            points_.push_back(t.position);
        }
    }
    eng::DriveAxes a;
    if (points_.empty()) {
        // Nothing is held: no control can be, and the layout is not needed.
        axes_ = a;
        gameObject().engine().input().setOnScreenDrive(a);
        return;
    }
    layout_.build(gameObject().engine(), {static_cast<float>(eng::Screen::width()),
                                          static_cast<float>(eng::Screen::height())});

    a.throttle = held(gas) ? 1.0f : 0.0f;
    a.brake = held(brake) ? 1.0f : 0.0f;
    float buttons = (held(right) ? 1.0f : 0.0f) - (held(left) ? 1.0f : 0.0f);
    float wheel = 0;
    eng::Vec2 at;
    if (held(steeringWheel, &at)) {
        const eng::Rect r = layout_.find(*steeringWheel)->rect;
        float half = std::max(r.width * 0.5f, 1.0f);
        wheel = eng::clamp((at.x - (r.x + r.width * 0.5f)) / half, -1.0f, 1.0f);
    }
    a.steer = std::fabs(wheel) > std::fabs(buttons) ? wheel : buttons;
    axes_ = a;
    gameObject().engine().input().setOnScreenDrive(a);
}

void OnScreenDrive::onDisable() {
    axes_ = {};
    gameObject().engine().input().setOnScreenDrive({});
}

} // namespace vehicle
