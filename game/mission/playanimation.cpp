/*
 * Requests the clip by name again on every frame, looking up the animation player on its own
 * object each time and throwing when there is none.
 */
#include "game/mission/playanimation.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Render.h"

#include <stdexcept>

namespace hauler::mission {

void playanimation::update() {
    auto* player = getComponent<eng::AnimationPlayer>();
    if (!player) {
        throw std::runtime_error("playanimation needs an animation player on its own object");
    }
    player->play("maleWalk");
}

void playanimation::registerType(eng::TypeRegistry& r) {
    r.component<playanimation>("playanimation");
}

} // namespace hauler::mission
