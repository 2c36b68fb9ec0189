/*
 * Hands the global type registry to each service type in turn, so that their fields and operations
 * can be reached by name. The list is written out by hand: a new service type needs its include
 * and its own call here.
 */
#include "game/services/ServicesTypes.h"

#include "engine/reflect/Reflect.h"
#include "game/services/CameraObject.h"
#include "game/services/FPSDisplay.h"
#include "game/services/FirebaseHandler.h"
#include "game/services/InternetManagerController.h"
#include "game/services/LogsManager.h"
#include "game/services/MirrorReflection.h"
#include "game/services/ResolutionScaler.h"
#include "game/services/ScreenshotCreator.h"
#include "game/services/SocialMedia_Sharing.h"
#include "game/services/sctscreenresolution.h"

namespace hauler::services {

void registerServicesTypes() {
    auto& r = eng::TypeRegistry::global();
    InternetManagerController::registerType(r);
    FPSDisplay::registerType(r);
    ResolutionScaler::registerType(r);
    sctscreenresolution::registerType(r);
    FirebaseHandler::registerType(r);
    LogsManager::registerType(r);
    SocialMedia_Sharing::registerType(r);
    // A record type rather than a component; ScreenshotCreator's cameraList is a list of these.
    CameraObject::registerType(r);
    MirrorReflection::registerType(r);
    ScreenshotCreator::registerType(r);
}

} // namespace hauler::services
