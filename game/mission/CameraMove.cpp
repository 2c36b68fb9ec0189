/*
 * Keeps a camera on a sphere around its target, described by yaw x, pitch y and distance. Each
 * update turns finger movement and the wheel into changes of these three values, limits pitch and
 * distance, and derives position and rotation from them afresh. The values are public and shared:
 * ChaseCamera writes x and y when it hands the view over.
 */
#include "game/mission/CameraMove.h"

#include "engine/math/Math.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Render.h"
#include "engine/run/Engine.h"

namespace hauler::mission {

void CameraMove::start() {
    startSequence(startup());
}

// Yaw and pitch are first read from the scene's placement, so authored x and y do not survive the
// start. After the wait yaw is replaced by newXValue, while pitch is kept.
eng::Sequence CameraMove::startup() {
    eng::Vec3 angles = transform().eulerAngles();
    x = angles.y;
    y = angles.x;
    if (auto* body = getComponent<eng::PhysicsBody>()) {
        // Keeps physics from turning the camera, whose rotation is set by update.
        body->freezeRotation = true;
    }
    co_await eng::WaitForSeconds(0.3f);
    if (!isGarage) {
        target = eng::findWithTag("Player");
    }
    x = newXValue;
}

void CameraMove::update() {
    // Kept up while dragging is off too, so that a finger already on a pedal when it
    // comes on stays the pedal's.
    const std::vector<eng::Touch>& fingers = worldTouches_.update(gameObject().engine());
    if (!canDrag || !target || !getComponent<eng::Camera>()) {
        return;
    }
    // The wheel step grows with the distance: an axis value of 0.1 at distance 1.2 adds 0.12,
    // giving 1.32.
    distance += eng::Input::getAxis("Mouse ScrollWheel") * distance;
    distance = eng::clamp(distance, minDistance, maxDistance);

    const auto touches = static_cast<int>(fingers.size());
    if (touches == 1 && fingers[0].phase == eng::TouchPhase::Moved) {
        touch = fingers[0];
        // The delta is already the movement of this frame, so no frame time is multiplied in. At
        // xSpeed 175 a delta of 10 turns the yaw by 10 * 175 * 0.02 = 35 degrees.
        x += touch.deltaPosition.x * xSpeed * 0.02f;
        y -= touch.deltaPosition.y * ySpeed * 0.02f;
    }
    if (touches >= 2) {
        const eng::Touch& a = fingers[0];
        const eng::Touch& b = fingers[1];
        if (a.phase == eng::TouchPhase::Moved || b.phase == eng::TouchPhase::Moved) {
            curDist = eng::Vec2::distance(a.position, b.position);
            // The step is the size of the fingers' relative movement and has no sign, so the
            // comparison with lastDist supplies the direction. Deltas of (3, 0) and (-1, 0) at
            // pinchSpeed 5 give 4 * 5 / 10 = 2; fingers moving in parallel give 0.
            float step = eng::Vec2::distance(a.deltaPosition, b.deltaPosition) * pinchSpeed / 10;
            // Fingers moving apart move the camera away.
            distance += curDist > lastDist ? step : -step;
            lastDist = curDist;
        }
    }
    if (touches == 2) {
        x += eng::Input::getAxis("Mouse X") * xSpeed * 0.02f;
        y -= eng::Input::getAxis("Mouse Y") * ySpeed * 0.02f;
    }

    // One full turn is taken off before the limits apply: 400 becomes 40 and stays there, where
    // clamping alone would give 80.
    if (y < -360) {
        y += 360;
    }
    if (y > 360) {
        y -= 360;
    }
    y = eng::clamp(y, static_cast<float>(yMinLimit), static_cast<float>(yMaxLimit));

    eng::Quat rotation = eng::Quat::euler(y, x, 0);
    // Stepping back along the view axis keeps the raised target point in the centre. At yaw 0,
    // pitch 30 and distance 1.5 the camera sits 0.75 above that point and about 1.3 behind it.
    eng::Vec3 desired = target->transform().position() + eng::Vec3{0, yOffset, 0} +
                        rotation * eng::Vec3{0, 0, -distance};
    eng::Transform& self = transform();
    self.setPosition(eng::Vec3::lerp(self.position(), desired, static_cast<float>(cameraSpeed)));
    self.setRotation(rotation);
}

void CameraMove::registerType(eng::TypeRegistry& r) {
    // Values that change at run time, such as x, y and curDist, are registered beside the
    // settings.
    r.component<CameraMove>("CameraMove")
        .field("target", &CameraMove::target)
        .field("distance", &CameraMove::distance)
        .field("cameraSpeed", &CameraMove::cameraSpeed)
        .field("xSpeed", &CameraMove::xSpeed)
        .field("ySpeed", &CameraMove::ySpeed)
        .field("pinchSpeed", &CameraMove::pinchSpeed)
        .field("lastDist", &CameraMove::lastDist)
        .field("curDist", &CameraMove::curDist)
        .field("yMinLimit", &CameraMove::yMinLimit)
        .field("yMaxLimit", &CameraMove::yMaxLimit)
        .field("minDistance", &CameraMove::minDistance)
        .field("maxDistance", &CameraMove::maxDistance)
        .field("x", &CameraMove::x)
        .field("y", &CameraMove::y)
        .field("touch", &CameraMove::touch)
        .field("canDrag", &CameraMove::canDrag)
        .field("isGarage", &CameraMove::isGarage)
        .field("newXValue", &CameraMove::newXValue)
        .field("yOffset", &CameraMove::yOffset);
}

} // namespace hauler::mission
