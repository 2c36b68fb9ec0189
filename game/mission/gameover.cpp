#include "game/mission/gameover.h"

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "platform/vehicle/TruckController.h"

void gameover::start() {
    over = eng::find("over");
    flag = true;
}

void gameover::onCollisionEnter(const eng::Collision& collision) {
    const std::string& name = collision.otherName;
    if (name != "road" && name != "Terrain") {
        return;
    }
    if (!flag) {
        return;
    }
    if (auto* truck = eng::findObjectOfType<vehicle::TruckController>()) {
        truck->useSteeringWheel = false;
    }
    eng::AudioListener::setVolume(0);
    flag = false;
    over->setActive(true);
}
