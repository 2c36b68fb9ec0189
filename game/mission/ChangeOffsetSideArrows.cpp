#include "game/mission/ChangeOffsetSideArrows.h"

#include "engine/GameObject.h"
#include "engine/Time.h"

void ChangeOffsetSideArrows::start() {
    rend = getComponent<eng::MeshRenderer>();
}

void ChangeOffsetSideArrows::update() {
    rend->material().setTextureOffset("_MainTex", {eng::Time::time() * scrollSpeed, 0});
}
