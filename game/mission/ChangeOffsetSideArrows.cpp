#include "game/mission/ChangeOffsetSideArrows.h"

#include "engine/core/GameObject.h"
#include "engine/time/Time.h"

void ChangeOffsetSideArrows::start() {
    rend = getComponent<eng::MeshRenderer>();
}

void ChangeOffsetSideArrows::update() {
    rend->material().setTextureOffset("_MainTex", {eng::Time::time() * scrollSpeed, 0});
}
