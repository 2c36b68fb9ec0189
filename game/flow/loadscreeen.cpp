#include "game/flow/loadscreeen.h"

#include "engine/scene/Scenes.h"

void loadscreeen::start() {
    eng::Scenes::load("playarea 2");
}
