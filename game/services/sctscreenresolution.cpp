#include "game/services/sctscreenresolution.h"

#include "engine/io/Device.h"

void sctscreenresolution::update() {
    eng::Screen::setResolution(witdth, height1, true);
}
