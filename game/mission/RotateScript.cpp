#include "game/mission/RotateScript.h"

#include "engine/core/GameObject.h"

void RotateScript::update() {
    transform().rotate(eng::Vec3::forward(), -5, eng::Space::Self);
}
