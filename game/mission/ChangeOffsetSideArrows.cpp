/*
 * Scrolls a texture along its first axis by working out the offset from game time on each update,
 * through the renderer fetched once at start.
 */
#include "game/mission/ChangeOffsetSideArrows.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Reflect.h"
#include "engine/time/Time.h"

namespace hauler::mission {

void ChangeOffsetSideArrows::start() {
    rend = getComponent<eng::MeshRenderer>();
}

void ChangeOffsetSideArrows::update() {
    // The offset comes from the total time, not from a running sum, so the frame rate does not
    // change the speed: at scrollSpeed 2, time 1.5 gives 3.
    rend->material().setTextureOffset("_MainTex", {eng::Time::time() * scrollSpeed, 0});
}

void ChangeOffsetSideArrows::registerType(eng::TypeRegistry& r) {
    r.component<ChangeOffsetSideArrows>("ChangeOffsetSideArrows")
        .field("rend", &ChangeOffsetSideArrows::rend)
        .field("scrollSpeed", &ChangeOffsetSideArrows::scrollSpeed);
}

} // namespace hauler::mission
