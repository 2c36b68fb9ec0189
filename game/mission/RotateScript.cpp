/*
 * Turns its object by a fixed step on each update, so 72 updates make a full turn.
 */
#include "game/mission/RotateScript.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Reflect.h"

namespace hauler::mission {

void RotateScript::update() {
    transform().rotate(eng::Vec3::forward(), -5, eng::Space::Self);
}

void RotateScript::registerType(eng::TypeRegistry& r) {
    r.component<RotateScript>("RotateScript");
}

} // namespace hauler::mission
