/*
 * Wraps the engine's merged controls in an input source bound to one truck and installs it on a
 * controller that has none. Ownership is judged by comparing source pointers, so disabling removes
 * only its own source.
 */
#include "platform/vehicle/PlayerDrive.h"

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/run/Engine.h"

namespace vehicle {

namespace {
class EngineDriveSource : public DriveInputSource {
public:
    explicit EngineDriveSource(eng::Handle<TruckController> truck) : truck_(truck) {}
    DriveInput read() const override {
        const TruckController* t = truck_.get();
        return t ? driveInputFrom(eng::Input::drive(), *t) : DriveInput{};
    }

private:
    eng::Handle<TruckController> truck_;
};
} // namespace

DriveInput driveInputFrom(const eng::DriveAxes& axes, const TruckController& truck) {
    DriveInput in;
    in.throttle = axes.throttle;
    in.brake = axes.brake;
    in.steer = axes.steer;
    in.steeringWheel = axes.steer;
    // A lean of 0.2 is passed on even with steer at -1; only a lean of exactly 0 is replaced.
    in.tilt = axes.tilt != 0 ? axes.tilt : truck.tiltFor(axes.steer);
    in.handbrake = axes.handbrake;
    return in;
}

TruckController* PlayerDrive::controller() {
    if (TruckController* t = truck.get()) {
        return t;
    }
    return getComponent<TruckController>();
}

void PlayerDrive::onEnable() {
    TruckController* c = controller();
    if (!c) {
        return;
    }
    // Switched on again for the same truck, it keeps the same source object, so pointers to it
    // held elsewhere still compare equal.
    if (!source_ || driving_.get() != c) {
        source_ = std::make_shared<EngineDriveSource>(eng::Handle<TruckController>(c));
    }
    driving_ = c;
    if (!c->inputSource()) {
        c->setInputSource(source_);
    }
}

void PlayerDrive::onDisable() {
    if (TruckController* c = driving_.get(); c && c->inputSource() == source_) {
        c->setInputSource(nullptr);
    }
}

} // namespace vehicle
