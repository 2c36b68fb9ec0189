#include "game/mission/MinimapCamera.h"

#include "engine/math/Math.h"

void MinimapCamera::lateUpdate() {
    if (!target) {
        return;
    }
    eng::Vec3 p = target->transform().position();
    transform().setPositionAndRotation({p.x, p.y + height, p.z}, eng::Quat::euler(90, 0, 0));
}
