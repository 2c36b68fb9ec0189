#include "platform/vehicle/TruckWheels.h"

#include "engine/core/Subsystems.h"
#include "engine/math/Math.h"
#include "engine/time/Time.h"

#include <cmath>

namespace vehicle {

void TruckWheels::lateUpdate() {
    if (!truck || wheelRadius <= 0) {
        return;
    }
    // Rolling without slip: the distance driven over the radius, in game time.
    float turned = truck->speed() * static_cast<float>(eng::Time::deltaTime()) / wheelRadius;
    roll_ = std::fmod(roll_ + turned * eng::kRad2Deg, 360.0f);
    if (roll_ < 0) {
        roll_ += 360.0f;
    }
    // The wheels are only seen: without a picture they keep still, and the next drawn frame
    // turns them to where they have rolled to.
    if (!gameObject().engine().drawsPictures()) {
        return;
    }
    float steer = truck->steerAngle();
    for (const auto& w : steered) {
        if (w) {
            w->transform().setLocalRotation(eng::Quat::euler(roll_, steer, 0));
        }
    }
    for (const auto& w : rolling) {
        if (w) {
            w->transform().setLocalRotation(eng::Quat::euler(roll_, 0, 0));
        }
    }
}

} // namespace vehicle
