#include "game/mission/enemycount.h"

#include "game/mission/levelndscript.h"

void enemycount::start() {
    levelndscript::totalenemy = levelndscript::totalenemy + 1;
}
