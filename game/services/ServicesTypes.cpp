#include "game/services/ServicesTypes.h"

#include "engine/reflect/Reflect.h"
#include "engine/render/RenderCodecs.h"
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
#include "game/state/GameState.h"

#include <atomic>

// The handler's flag is written by a worker thread; scene files and scripts see a plain bool.
template <> struct eng::Codec<std::atomic<bool>> {
    static const char* expected() { return Codec<bool>::expected(); }
    static void read(std::atomic<bool>& out, const Json& v, LoadContext& ctx,
                     const std::string& ptr) {
        bool value = false;
        Codec<bool>::read(value, v, ctx, ptr);
        out = value;
    }
    static Json write(const std::atomic<bool>& v) { return v.load(); }
};

void registerServicesTypes() {
    auto& r = eng::TypeRegistry::global();

    r.component<InternetManagerController>("InternetManagerController")
        .field("_internetPanel", &InternetManagerController::_internetPanel)
        .field("time", &InternetManagerController::time)
        .staticField(
            "Instance",
            &hauler::runField<&hauler::GameState::services, &hauler::ServicesState::Instance>)
        .staticField("isInternetChackingStart",
                     &hauler::runField<&hauler::GameState::services,
                                       &hauler::ServicesState::isInternetChackingStart>)
        .op("InternetConnection", &InternetManagerController::InternetConnection)
        .op("InternetWorkingStatus", &InternetManagerController::InternetWorkingStatus)
        .op("CheckInternetConnection", &InternetManagerController::CheckInternetConnection)
        .op("_ShowAndroidToastMessage", &InternetManagerController::_ShowAndroidToastMessage);

    r.component<FPSDisplay>("FPSDisplay")
        .field("deltaTime", &FPSDisplay::deltaTime)
        .field("fps", &FPSDisplay::fps)
        .field("w", &FPSDisplay::w)
        .field("h", &FPSDisplay::h);

    r.component<ResolutionScaler>("ResolutionScaler")
        .field("targetFramRate", &ResolutionScaler::targetFramRate)
        .field("defaultResolutionWidth", &ResolutionScaler::defaultResolutionWidth)
        .field("defaultResolutionHeight", &ResolutionScaler::defaultResolutionHeight)
        .field("minResolution", &ResolutionScaler::minResolution)
        .field("maxResolution", &ResolutionScaler::maxResolution)
        .field("minAllowedFps", &ResolutionScaler::minAllowedFps)
        .field("maxAllowedFps", &ResolutionScaler::maxAllowedFps)
        .field("currentResolutionWidth", &ResolutionScaler::currentResolutionWidth)
        .field("currentResolutionHeight", &ResolutionScaler::currentResolutionHeight)
        .field("currentScale", &ResolutionScaler::currentScale)
        .field("fpsDisplay", &ResolutionScaler::fpsDisplay)
        .field("scaleDisplayField", &ResolutionScaler::scaleDisplayField)
        .staticField("instance", &hauler::runField<&hauler::GameState::services,
                                                   &hauler::ServicesState::resolutionScaler>)
        .op("SetResolutionCustom", &ResolutionScaler::SetResolutionCustom)
        .op("AdjustResolutionAccordingly", &ResolutionScaler::AdjustResolutionAccordingly);

    r.component<sctscreenresolution>("sctscreenresolution")
        .field("witdth", &sctscreenresolution::witdth)
        .field("height1", &sctscreenresolution::height1);

    r.component<FirebaseHandler>("FirebaseHandler")
        .field("isFirebaseEnabled", &FirebaseHandler::isFirebaseEnabled)
        .staticField("instance", &hauler::runField<&hauler::GameState::services,
                                                   &hauler::ServicesState::firebaseHandler>)
        .op("InitFB", &FirebaseHandler::InitFB)
        .op("_SendEvents", &FirebaseHandler::_SendEvents);

    r.component<LogsManager>("LogsManager").field("enableLogs", &LogsManager::enableLogs);

    r.component<SocialMedia_Sharing>("SocialMedia_Sharing")
        .field("AppstoreLink", &SocialMedia_Sharing::AppstoreLink)
        .field("name", &SocialMedia_Sharing::name)
        .op("ShareOnAllAppsInstalled", &SocialMedia_Sharing::ShareOnAllAppsInstalled);

    r.record<CameraObject>("CameraObject").field("cam", &CameraObject::cam);
    r.component<MirrorReflection>("MirrorReflection")
        .field("m_DisablePixelLights", &MirrorReflection::m_DisablePixelLights)
        .field("m_TextureSize", &MirrorReflection::m_TextureSize)
        .field("m_ClipPlaneOffset", &MirrorReflection::m_ClipPlaneOffset)
        .field("m_ReflectLayers", &MirrorReflection::m_ReflectLayers)
        .field("m_ReflectionTexture", &MirrorReflection::m_ReflectionTexture)
        .field("m_OldReflectionTextureSize", &MirrorReflection::m_OldReflectionTextureSize)
        .staticField("s_InsideRendering",
                     &hauler::runField<&hauler::GameState::services,
                                       &hauler::ServicesState::s_InsideRendering>);

    r.component<ScreenshotCreator>("ScreenshotCreator")
        .field("superSize", &ScreenshotCreator::superSize)
        .field("screenshotName", &ScreenshotCreator::screenshotName)
        .field("cameraList", &ScreenshotCreator::cameraList)
        .op("CaptureScreenshots", &ScreenshotCreator::CaptureScreenshots)
        .op("CreateNewCamera", &ScreenshotCreator::CreateNewCamera)
        .op("DeleteCamera", &ScreenshotCreator::DeleteCamera);
}
