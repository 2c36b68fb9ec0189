/*
 * Drives the main menu: a name handed to GenericFun decides which panels are shown, which store
 * page opens or whether the app quits. On start the run's return flags are turned into the same
 * calls, so coming back from play and pressing a button share one path. The vehicle selection
 * alone goes through the adscall sequence, which switches the panels only after a possible
 * interstitial. Volume and control scheme are kept in Prefs, so they outlast the scene.
 */
#include "game/flow/MainManager.h"

#include "engine/io/Device.h"
#include "engine/io/Prefs.h"
#include "engine/math/Math.h"
#include "engine/reflect/Reflect.h"
#include "engine/run/Engine.h"
#include "engine/time/Time.h"
#include "game/ads/AdsController.h"
#include "game/flow/AdSteps.h"
#include "game/flow/Panels.h"
#include "game/flow/sceneManager.h"
#include "game/state/GameState.h"

namespace hauler::flow {

// Listener volume and time scale are engine-wide, so values left by an earlier scene would carry
// over into the menu unless they are set here.
void MainManager::start() {
    flow::hideBannerNative();
    eng::AudioListener::setVolume(1);
    eng::Time::setTimeScale(1, "MainManager.start");
    // Each return flag is cleared before it is acted on, so it opens its panel for one menu start
    // only. With both set, the vehicle selection is what stays open, as adscall hides the level
    // panel at its end.
    if (hauler::gameState().flow.NextLevelHandle) {
        hauler::gameState().flow.NextLevelHandle = false;
        GenericFun("LevelSelection");
    }
    if (hauler::gameState().flow.InventoryHandle) {
        hauler::gameState().flow.InventoryHandle = false;
        GenericFun("VehicleSelection");
    }
    // The slider must take the stored volume before VolumeSet runs, because VolumeSet reads the
    // slider and writes it back to Prefs. In the other order the slider's authored position would
    // replace the player's choice. With nothing stored the volume is 1.
    if (SliderHandler) {
        SliderHandler->setValueWithoutNotify(eng::Prefs::get(hauler::keys::vol, 1.0f));
    }
    VolumeSet();
    // The position is set before the banner is shown. Without an ads service both steps are
    // skipped and the menu still works.
    if (hauler::ads::AdsController* ads = hauler::ads::AdsController::Instance()) {
        ads->ChangeBannerPosition(kBannerTopLeft);
    }
    if (hauler::ads::AdsController* ads = hauler::ads::AdsController::Instance()) {
        ads->ShowBanner();
    }
    hauler::gameState().services.isInternetChackingStart = true;
}

void MainManager::click() {
    if (VolumeHandler) {
        VolumeHandler->playOneShot(ButtonSound);
    }
}

void MainManager::showcaseRotation(bool on) {
    // Found by its registered name: the showcase camera belongs to the mission
    // library, which builds on this one.
    eng::Component* rotation = nullptr;
    // Returning true at the first match ends the search and keeps that component; objects that are
    // not active are not looked at.
    gameObject().engine().objects().forEachActive([&](eng::GameObject& go) {
        rotation = go.getComponentByTypeName("RotateCamers");
        return rotation != nullptr;
    });
    if (rotation) {
        rotation->setEnabled(on);
    }
}

// Names are compared exactly, so a button's text must match the spelling used here. Each call
// clicks first, including those made by start, and an unknown name does nothing more than click.
void MainManager::GenericFun(const std::string& act) {
    click();
    if (act == "VehicleSelection") {
        startSequence(adscall());
    } else if (act == "BackVehicleSelection") {
        flow::setShown(MainMenuPannel, false);
        flow::setShown(VehicleSelectionPannel, true);
        flow::setShown(LevelSelectionPannel, false);
        showcaseRotation(true);
        flow::setShown(Canvas_Coliders, false);
    } else if (act == "LevelSelection") {
        flow::setShown(MainMenuPannel, false);
        flow::setShown(VehicleSelectionPannel, false);
        flow::setShown(LevelSelectionPannel, true);
        showcaseRotation(false);
        flow::setShown(Canvas_Coliders, true);
    } else if (act == "BackMainMenu") {
        flow::setShown(MainMenuPannel, true);
        flow::setShown(VehicleSelectionPannel, false);
        flow::setShown(LevelSelectionPannel, false);
    } else if (act == "More") {
        eng::Application::openUrl(kDeveloperPagePrefix + developerId);
    } else if (act == "Rate") {
        eng::Application::openUrl(kDetailsPagePrefix + packageName);
    } else if (act == "Exit") {
        flow::setShown(ExitPannel, true);
    } else if (act == "ExitYes") {
        eng::Application::quit();
    } else if (act == "ExitNo") {
        flow::setShown(ExitPannel, false);
    } else if (act == "Setting") {
        flow::setShown(SettingPannel, true);
    } else if (act == "Privcy") {
        flow::setShown(PPannel, true);
    } else if (act == "CrossSetting") {
        flow::setShown(SettingPannel, false);
    }
}

void MainManager::VolumeSet() {
    // With either reference unset nothing is written, so the stored volume survives a scene that
    // has no slider.
    if (!VolumeHandler || !SliderHandler) {
        return;
    }
    // An audio source's volume lies in 0..1 whatever the slider's range is.
    VolumeHandler->volume = eng::clamp01(SliderHandler->value);
    // The clamped value is stored, not the raw one: a slider at 1.4 plays and saves 1.
    eng::Prefs::set(hauler::keys::vol, VolumeHandler->volume);
}

// The text is stored as it comes, without a check against known schemes.
void MainManager::controlhandle(const std::string& contrl) {
    eng::Prefs::set(hauler::keys::Control, contrl);
    click();
}

eng::Sequence MainManager::adscall() {
    hauler::ads::AdsController* ads = hauler::ads::AdsController::Instance();
    // If there is no service or either check fails, no wait is reached and the panels switch
    // without delay.
    if (ads && ads->AdAvailability() && ads->IsInterstitialAdUsed_MM()) {
        // The service can disappear during the waits below, so it is held by a handle and tested
        // again after each one; the raw pointer is not used past the first wait.
        eng::Handle<hauler::ads::AdsController> service(ads);
        flow::showInterstitialScreen(ads, true);
        // The cover stays up for 2 real seconds before the ad is requested and 0.1 after it, about
        // 2.1 in all, even if the game clock is stopped.
        co_await eng::WaitForSecondsRealtime(2);
        if (service) {
            service->ShowInterstitial();
        }
        co_await eng::WaitForSecondsRealtime(0.1f);
        if (service) {
            flow::showInterstitialScreen(service.get(), false);
        }
    }
    // Reached with or without an ad, and also when the service vanished midway, so the player is
    // not left on the main menu.
    flow::setShown(MainMenuPannel, false);
    flow::setShown(VehicleSelectionPannel, true);
    flow::setShown(LevelSelectionPannel, false);
    flow::setShown(loading, false);
}

void MainManager::registerType(eng::TypeRegistry& r) {
    // Scene data refers to these strings, so renaming a member must leave its string unchanged.
    // adscall is not registered as an operation; GenericFun is the way to it.
    r.component<MainManager>("MainManager")
        .field("MainMenuPannel", &MainManager::MainMenuPannel)
        .field("loading", &MainManager::loading)
        .field("VehicleSelectionPannel", &MainManager::VehicleSelectionPannel)
        .field("LevelSelectionPannel", &MainManager::LevelSelectionPannel)
        .field("ExitPannel", &MainManager::ExitPannel)
        .field("SettingPannel", &MainManager::SettingPannel)
        .field("PPannel", &MainManager::PPannel)
        .field("SliderHandler", &MainManager::SliderHandler)
        .field("Canvas_Coliders", &MainManager::Canvas_Coliders)
        .field("VolumeHandler", &MainManager::VolumeHandler)
        .field("ButtonSound", &MainManager::ButtonSound)
        .field("developerId", &MainManager::developerId)
        .field("packageName", &MainManager::packageName)
        .op("GenericFun", &MainManager::GenericFun)
        .op("VolumeSet", &MainManager::VolumeSet)
        .op("controlhandle", &MainManager::controlhandle);
}

} // namespace hauler::flow
