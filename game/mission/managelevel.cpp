/*
 * start() compares the run's level number with 1 to 15 and calls the matching entry of a
 * member-function table; that method passes its own number to setUp(), which switches on the group
 * and moves the truck. The three tables in the header are indexed by number minus 1, so their
 * order must follow the numbering. registerType() walks the same tables, which keeps the
 * registered names in step with the members they reach.
 */
#include "game/mission/managelevel.h"

#include "engine/io/Log.h"
#include "engine/reflect/Reflect.h"
#include "game/flow/sceneManager.h"
#include "game/state/GameState.h"

namespace hauler::mission {

void managelevel::start() {
    int n = hauler::gameState().flow.level;
    for (int i = 1; i <= kLevels; ++i) {
        // Level 3 matches at i = 3 and calls kSetups[2], which is level3(); 0 or 16 matches
        // nothing, and the loop ends without a call.
        if (n == i) {
            (this->*kSetups[i - 1])();
            return;
        }
    }
}

// n must lie in 1 to 15, because operator[] on the tables does not check the index.
void managelevel::setUp(int n) {
    (this->*kGroups[n - 1])->setActive(true);
    if (n == 1) {
        eng::Log::info("1 is called");
    }
    // Through the transform, not the physics body: the whole marker pose,
    // pitch and roll included.
    const eng::Transform& marker = (this->*kMarkers[n - 1])->transform();
    eng::Transform& truck = player->transform();
    truck.setPosition(marker.position());
    truck.setRotation(marker.rotation());
}

void managelevel::level1() {
    setUp(1);
}
void managelevel::level2() {
    setUp(2);
}
void managelevel::level3() {
    setUp(3);
}
void managelevel::level4() {
    setUp(4);
}
void managelevel::level5() {
    setUp(5);
}
void managelevel::level6() {
    setUp(6);
}
void managelevel::level7() {
    setUp(7);
}
void managelevel::level8() {
    setUp(8);
}
void managelevel::level9() {
    setUp(9);
}
void managelevel::level10() {
    setUp(10);
}
void managelevel::level11() {
    setUp(11);
}
void managelevel::level12() {
    setUp(12);
}
void managelevel::level13() {
    setUp(13);
}
void managelevel::level14() {
    setUp(14);
}
void managelevel::level15() {
    setUp(15);
}

void managelevel::registerType(eng::TypeRegistry& r) {
    auto ml = r.component<managelevel>("managelevel");
    // Names are built from the number: n = 4 registers "L4" for kGroups[3]. The three loops and
    // the player field follow the declaration order of the header.
    for (int n = 1; n <= managelevel::kLevels; ++n) {
        ml.field("L" + std::to_string(n), managelevel::kGroups[n - 1]);
    }
    ml.field("player", &managelevel::player);
    for (int n = 1; n <= managelevel::kLevels; ++n) {
        ml.field("ref" + std::to_string(n), managelevel::kMarkers[n - 1]);
    }
    for (int n = 1; n <= managelevel::kLevels; ++n) {
        ml.op("level" + std::to_string(n), managelevel::kSetups[n - 1]);
    }
}

} // namespace hauler::mission
