/*
 * Eases an orbit step towards a target chosen by the touches, then turns the camera about the
 * models by that step every frame. One moving finger sets the target from its swipe and narrows
 * the view towards 50; no finger, or several, brings back the slow drift and a view of 60. A
 * finger held still changes neither, so the orbit goes on at its last step.
 */
#include "game/mission/RotateCamers.h"

#include "engine/input/Input.h"
#include "engine/math/Math.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Render.h"
#include "engine/run/Engine.h"
#include "engine/time/Time.h"

namespace hauler::mission {

void RotateCamers::update() {
    float dt = eng::Time::deltaTime();
    eng::Camera* camera = eng::Camera::main();
    const std::vector<eng::Touch>& fingers = worldTouches_.update(gameObject().engine());
    if (fingers.size() == 1) {
        const eng::Touch& t = fingers[0];
        if (t.phase == eng::TouchPhase::Moved) {
            // Movement beyond 2 either way counts as 2, so at the default speed the target stays
            // within 10 degrees a frame, against 0.1 when idle. A frame of 0.02 s closes 6% of the
            // difference.
            x = eng::lerp(x, eng::clamp(t.deltaPosition.x, -2, 2) * cameraRotateSpeed, dt * 3);
            if (camera) {
                // Brings a view authored outside 50 to 60 into range at once, before the easing
                // starts.
                camera->fieldOfView = eng::clamp(camera->fieldOfView, 50, 60);
                camera->fieldOfView = eng::lerp(camera->fieldOfView, 50, dt);
            }
        }
    } else {
        x = eng::lerp(x, cameraRotateSpeed * 0.02f, dt * 3);
        if (camera) {
            camera->fieldOfView = eng::lerp(camera->fieldOfView, 60, dt);
        }
    }
    transform().rotateAround(VehicleModels->transform().position(), eng::Vec3::up(), x);
}

void RotateCamers::registerType(eng::TypeRegistry& r) {
    r.component<RotateCamers>("RotateCamers")
        .field("x", &RotateCamers::x)
        .field("cameraRotateSpeed", &RotateCamers::cameraRotateSpeed)
        .field("VehicleModels", &RotateCamers::VehicleModels);
}

} // namespace hauler::mission
