/*
 * Places its own object above the target once per late update, and leaves it where it is while
 * there is no target.
 */
#include "game/mission/MinimapCamera.h"

#include "engine/math/Math.h"
#include "engine/reflect/Reflect.h"

namespace hauler::mission {

void MinimapCamera::lateUpdate() {
    if (!target) {
        return;
    }
    eng::Vec3 p = target->transform().position();
    // Only the target's position is read, never its rotation. With height 120, a target at y 5
    // puts the camera at y 125.
    transform().setPositionAndRotation({p.x, p.y + height, p.z}, eng::Quat::euler(90, 0, 0));
}

void MinimapCamera::registerType(eng::TypeRegistry& r) {
    r.component<MinimapCamera>("MinimapCamera")
        .field("target", &MinimapCamera::target)
        .field("height", &MinimapCamera::height);
}

} // namespace hauler::mission
