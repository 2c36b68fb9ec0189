#include "game/mission/ChangeOffsetSideArrows.h"

#include "engine/core/GameObject.h"
#include "engine/core/Subsystems.h"
#include "engine/reflect/Reflect.h"
#include "engine/time/Time.h"

namespace hauler::mission {

void ChangeOffsetSideArrows::start() {
    rend = getComponent<eng::MeshRenderer>();
}

void ChangeOffsetSideArrows::update() {
    // The offset follows the clock, so a frame drawn after undrawn ones shows it right.
    if (!gameObject().engine().drawsPictures()) {
        return;
    }
    rend->material().setTextureOffset("_MainTex", {eng::Time::time() * scrollSpeed, 0});
}

void ChangeOffsetSideArrows::registerType(eng::TypeRegistry& r) {
    r.component<ChangeOffsetSideArrows>("ChangeOffsetSideArrows")
        .field("rend", &ChangeOffsetSideArrows::rend)
        .field("scrollSpeed", &ChangeOffsetSideArrows::scrollSpeed);
}

} // namespace hauler::mission
