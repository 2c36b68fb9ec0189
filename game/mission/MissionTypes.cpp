#include "game/mission/MissionTypes.h"

#include "engine/reflect/Reflect.h"
#include "game/mission/CameraMove.h"
#include "game/mission/ChangeOffsetSideArrows.h"
#include "game/mission/DragCamera.h"
#include "game/mission/Fire_scripts.h"
#include "game/mission/MinimapCamera.h"
#include "game/mission/PauseScript.h"
#include "game/mission/RotateCamers.h"
#include "game/mission/RotateScript.h"
#include "game/mission/TruckController.h"
#include "game/mission/boxload.h"
#include "game/mission/childcount.h"
#include "game/mission/detachload.h"
#include "game/mission/enemycount.h"
#include "game/mission/gameover.h"
#include "game/mission/hidemap.h"
#include "game/mission/hidepanel.h"
#include "game/mission/levelcomplete.h"
#include "game/mission/levelndscript.h"
#include "game/mission/loadbarrel.h"
#include "game/mission/loadbox.h"
#include "game/mission/managelevel.h"
#include "game/mission/manageload.h"
#include "game/mission/musicmanager.h"
#include "game/mission/playanimation.h"
#include "game/mission/playarealockmanager.h"
#include "game/mission/playaudio.h"
#include "game/mission/redtruck.h"
#include "game/mission/resumevolume.h"
#include "game/mission/triggercheck.h"
#include "game/state/GameState.h"
#include "platform/vehicle/VehicleTypes.h"

#include <string>

namespace {

void registerLevelSetup(eng::TypeRegistry& r) {
    auto ml = r.component<managelevel>("managelevel");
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
    r.component<manageload>("manageload")
        .field("uperbox", &manageload::uperbox)
        .field("uperbarel", &manageload::uperbarel);
    r.component<redtruck>("redtruck");
}

void registerObjectives(eng::TypeRegistry& r) {
    r.component<enemycount>("enemycount");
    r.component<levelndscript>("levelndscript")
        .field("message", &levelndscript::message)
        .field("audioS", &levelndscript::audioS)
        .field("end", &levelndscript::end)
        .field("time1", &levelndscript::time1)
        .field("enemyleft", &levelndscript::enemyleft)
        .field("levelcomplete", &levelndscript::levelcomplete)
        .field("ROOTUI", &levelndscript::ROOTUI)
        .field("MINIMAP", &levelndscript::MINIMAP)
        .field("CANVASmaterial", &levelndscript::CANVASmaterial)
        .staticField(
            "totalenemy",
            &hauler::runField<&hauler::GameState::mission, &hauler::MissionState::totalenemy>)
        .staticField(
            "killedenemy",
            &hauler::runField<&hauler::GameState::mission, &hauler::MissionState::killedenemy>);
    r.component<playarealockmanager>("playarealockmanager")
        .field("time1", &playarealockmanager::time1)
        .staticField("unlock",
                     &hauler::runField<&hauler::GameState::mission, &hauler::MissionState::unlock>)
        .op("unlockcheck", &playarealockmanager::unlockcheck);
}

void registerCargo(eng::TypeRegistry& r) {
    r.component<loadbox>("loadbox")
        .field("load", &loadbox::load)
        .field("fade", &loadbox::fade)
        .field("car", &loadbox::car);
    r.component<boxload>("boxload").field("loadtodisable", &boxload::loadtodisable);
    r.component<loadbarrel>("loadbarrel").field("loadtodisable", &loadbarrel::loadtodisable);
    r.component<detachload>("detachload");
    r.component<childcount>("childcount");
}

void registerLevelEnd(eng::TypeRegistry& r) {
    r.component<levelcomplete>("levelcomplete")
        .field("complete", &levelcomplete::complete)
        .field("Temp", &levelcomplete::Temp)
        .field("flag", &levelcomplete::flag);
    r.component<gameover>("gameover")
        .field("over", &gameover::over)
        .staticField("flag",
                     &hauler::runField<&hauler::GameState::mission, &hauler::MissionState::flag>);
    r.component<hidepanel>("hidepanel").field("panel", &hidepanel::panel);
}

void registerControls(eng::TypeRegistry& r) {
    r.component<PauseScript>("PauseScript")
        .field("pausemenu", &PauseScript::pausemenu)
        .field("paused", &PauseScript::paused)
        .field("temp", &PauseScript::temp)
        .op("pause", &PauseScript::pause);
    r.component<hidemap>("hidemap")
        .field("map", &hidemap::map)
        .field("mapstate", &hidemap::mapstate)
        .op("hidemap1", &hidemap::hidemap1);
    r.component<playaudio>("playaudio").field("message", &playaudio::message);
    r.component<resumevolume>("resumevolume");
    r.component<TruckController>("TruckController")
        .base<vehicle::TruckController>()
        .field("panelseting", &TruckController::panelseting)
        .op("enablesteering", &TruckController::enablesteering)
        .op("enablesbutton", &TruckController::enablesbutton)
        .op("enabletilt", &TruckController::enabletilt);
}

void registerCamerasAndEffects(eng::TypeRegistry& r) {
    r.record<eng::Touch>("Touch")
        .field("fingerId", &eng::Touch::fingerId)
        .field("position", &eng::Touch::position)
        .field("deltaPosition", &eng::Touch::deltaPosition);
    r.component<CameraMove>("CameraMove")
        .field("target", &CameraMove::target)
        .field("distance", &CameraMove::distance)
        .field("cameraSpeed", &CameraMove::cameraSpeed)
        .field("xSpeed", &CameraMove::xSpeed)
        .field("ySpeed", &CameraMove::ySpeed)
        .field("pinchSpeed", &CameraMove::pinchSpeed)
        .field("lastDist", &CameraMove::lastDist)
        .field("curDist", &CameraMove::curDist)
        .field("yMinLimit", &CameraMove::yMinLimit)
        .field("yMaxLimit", &CameraMove::yMaxLimit)
        .field("minDistance", &CameraMove::minDistance)
        .field("maxDistance", &CameraMove::maxDistance)
        .field("x", &CameraMove::x)
        .field("y", &CameraMove::y)
        .field("touch", &CameraMove::touch)
        .field("canDrag", &CameraMove::canDrag)
        .field("isGarage", &CameraMove::isGarage)
        .field("newXValue", &CameraMove::newXValue)
        .field("yOffset", &CameraMove::yOffset);
    r.component<DragCamera>("DragCamera")
        .field("cm", &DragCamera::cm)
        .op("EnableDrag", &DragCamera::EnableDrag);
    r.component<RotateCamers>("RotateCamers")
        .field("x", &RotateCamers::x)
        .field("cameraRotateSpeed", &RotateCamers::cameraRotateSpeed)
        .field("VehicleModels", &RotateCamers::VehicleModels);
    r.component<triggercheck>("triggercheck");
    r.component<RotateScript>("RotateScript");
    r.component<MinimapCamera>("MinimapCamera")
        .field("target", &MinimapCamera::target)
        .field("height", &MinimapCamera::height);
    r.component<ChangeOffsetSideArrows>("ChangeOffsetSideArrows")
        .field("rend", &ChangeOffsetSideArrows::rend)
        .field("scrollSpeed", &ChangeOffsetSideArrows::scrollSpeed);
    r.component<Fire_scripts>("Fire_scripts")
        .field("bullet", &Fire_scripts::bullet)
        .field("bulletSpawn", &Fire_scripts::bulletSpawn);
    r.component<playanimation>("playanimation");
    r.component<musicmanager>("musicmanager")
        .field("musics", &musicmanager::musics)
        .field("trackNo", &musicmanager::trackNo)
        .op("changeTrack", &musicmanager::changeTrack);
}

} // namespace

void registerMissionTypes() {
    // The game's TruckController takes over the vehicle package's name and fields.
    vehicle::registerVehicleTypes();
    auto& r = eng::TypeRegistry::global();
    registerLevelSetup(r);
    registerObjectives(r);
    registerCargo(r);
    registerLevelEnd(r);
    registerControls(r);
    registerCamerasAndEffects(r);
}
