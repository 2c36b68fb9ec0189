/*
 * Fills the global reflection registry with the mission's component types. registerMissionTypes is
 * the single entry point: it lets the vehicle package register first, then hands the same registry
 * to one helper per group of types. The helpers hold no state and only fix which types are
 * registered and in what order. A new component needs its header included above and a registerType
 * call in one of the groups, or this pass will not register it.
 */
#include "game/mission/MissionTypes.h"

#include "engine/reflect/Reflect.h"
#include "game/mission/CameraMove.h"
#include "game/mission/ChangeOffsetSideArrows.h"
#include "game/mission/ChaseCamera.h"
#include "game/mission/DragCamera.h"
#include "game/mission/Fire_scripts.h"
#include "game/mission/ImpactSound.h"
#include "game/mission/MinimapCamera.h"
#include "game/mission/PauseKey.h"
#include "game/mission/PauseScript.h"
#include "game/mission/PlayTruckController.h"
#include "game/mission/RotateCamers.h"
#include "game/mission/RotateScript.h"
#include "game/mission/Speedometer.h"
#include "game/mission/TruckSound.h"
#include "game/mission/ZoneCue.h"
#include "game/mission/ZoneGuide.h"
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
#include "platform/vehicle/VehicleTypes.h"

#include <string>

namespace hauler::mission {

namespace {

void registerLevelSetup(eng::TypeRegistry& r) {

    managelevel::registerType(r);
    manageload::registerType(r);
    redtruck::registerType(r);
}

void registerObjectives(eng::TypeRegistry& r) {

    enemycount::registerType(r);
    levelndscript::registerType(r);
    playarealockmanager::registerType(r);
}

void registerCargo(eng::TypeRegistry& r) {

    loadbox::registerType(r);
    boxload::registerType(r);
    loadbarrel::registerType(r);
    detachload::registerType(r);
    childcount::registerType(r);
}

void registerLevelEnd(eng::TypeRegistry& r) {

    levelcomplete::registerType(r);
    gameover::registerType(r);
    hidepanel::registerType(r);
}

// These types must come after the vehicle package's, because one of them reuses a name from that
// package.
void registerControls(eng::TypeRegistry& r) {

    PauseScript::registerType(r);
    PauseKey::registerType(r);
    hidemap::registerType(r);
    playaudio::registerType(r);
    resumevolume::registerType(r);
    // The registered name is "TruckController", not the class name. Run before
    // registerVehicleTypes, this call would no longer be the later of the two claims on that name.
    PlayTruckController::registerType(r);
    Speedometer::registerType(r);
}

void registerCamerasAndEffects(eng::TypeRegistry& r) {
    // Touch is an engine value type rather than a component, so it is described here as a record,
    // field by field, instead of through a registerType of its own. Just these three fields are
    // listed; its phase, which RotateCamers reads in code, is not among them.
    r.record<eng::Touch>("Touch")
        .field("fingerId", &eng::Touch::fingerId)
        .field("position", &eng::Touch::position)
        .field("deltaPosition", &eng::Touch::deltaPosition);
    CameraMove::registerType(r);
    DragCamera::registerType(r);
    ChaseCamera::registerType(r);
    RotateCamers::registerType(r);
    triggercheck::registerType(r);
    RotateScript::registerType(r);
    MinimapCamera::registerType(r);
    ZoneGuide::registerType(r);
    ChangeOffsetSideArrows::registerType(r);
    Fire_scripts::registerType(r);
    playanimation::registerType(r);
    musicmanager::registerType(r);
    TruckSound::registerType(r);
    ImpactSound::registerType(r);
    ZoneCue::registerType(r);
}

} // namespace

void registerMissionTypes() {
    // The game's PlayTruckController takes over the vehicle package's name and fields.
    vehicle::registerVehicleTypes();
    // Taken by reference, so the helpers all add to the one shared registry and not to a copy.
    auto& r = eng::TypeRegistry::global();
    registerLevelSetup(r);
    registerObjectives(r);
    registerCargo(r);
    registerLevelEnd(r);
    registerControls(r);
    registerCamerasAndEffects(r);
}

} // namespace hauler::mission
