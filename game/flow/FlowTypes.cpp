#include "game/flow/FlowTypes.h"

#include "engine/reflect/Reflect.h"
#include "game/flow/LOCKMANAGERSCRIPT.h"
#include "game/flow/MainManager.h"
#include "game/flow/SplashScene.h"
#include "game/flow/changetruck.h"
#include "game/flow/loadingads.h"
#include "game/flow/loadscreeen.h"
#include "game/flow/quitscript.h"
#include "game/flow/sceneManager.h"
#include "game/state/GameState.h"

void registerFlowTypes() {
    auto& r = eng::TypeRegistry::global();

    r.component<sceneManager>("sceneManager")
        .field("loading", &sceneManager::loading)
        .field("setting", &sceneManager::setting)
        .field("Levels", &sceneManager::Levels)
        .field("scenename", &sceneManager::scenename)
        .field("CompleteTemp", &sceneManager::CompleteTemp)
        .staticField("level",
                     &hauler::runField<&hauler::GameState::flow, &hauler::FlowState::level>)
        .staticField(
            "NextLevelHandle",
            &hauler::runField<&hauler::GameState::flow, &hauler::FlowState::NextLevelHandle>)
        .staticField(
            "InventoryHandle",
            &hauler::runField<&hauler::GameState::flow, &hauler::FlowState::InventoryHandle>)
        .staticField("mute", &hauler::runField<&hauler::GameState::flow, &hauler::FlowState::mute>)
        .op("SelectedMission", &sceneManager::SelectedMission)
        .op("sceneselection", &sceneManager::sceneselection)
        .op("MainMEnuComplete", &sceneManager::MainMEnuComplete)
        .op("Gotomainmenu", &sceneManager::Gotomainmenu)
        .op("Inevtory", &sceneManager::Inevtory)
        .op("playagain", &sceneManager::playagain)
        .op("soundon", &sceneManager::soundon)
        .op("soundoff", &sceneManager::soundoff);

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

    r.component<changetruck>("changetruck")
        .field("Orange", &changetruck::Orange)
        .field("blue", &changetruck::blue)
        .field("Red", &changetruck::Red)
        .staticField("trucknum",
                     &hauler::runField<&hauler::GameState::flow, &hauler::FlowState::trucknum>)
        .op("changetruck1", &changetruck::changetruck1)
        .op("changetruck2", &changetruck::changetruck2);

    r.component<quitscript>("quitscript");

    r.component<SplashScene>("SplashScene")
        .field("_Loading", &SplashScene::_Loading)
        .field("_SplashScreen", &SplashScene::_SplashScreen)
        .field("_LoadingText", &SplashScene::_LoadingText)
        .field("_sceneName", &SplashScene::_sceneName)
        .field("isdelays", &SplashScene::isdelays);

    r.component<loadingads>("loadingads").field("sound", &loadingads::sound);

    r.component<loadscreeen>("loadscreeen");

    auto lock = r.component<LOCKMANAGERSCRIPT>("LOCKMANAGERSCRIPT");
    lock.field("b1", &LOCKMANAGERSCRIPT::b1);
    lock.field("b2", &LOCKMANAGERSCRIPT::b2);
    lock.field("b3", &LOCKMANAGERSCRIPT::b3);
    lock.field("b4", &LOCKMANAGERSCRIPT::b4);
    lock.field("b5", &LOCKMANAGERSCRIPT::b5);
    lock.field("b6", &LOCKMANAGERSCRIPT::b6);
    lock.field("b7", &LOCKMANAGERSCRIPT::b7);
    lock.field("b8", &LOCKMANAGERSCRIPT::b8);
    lock.field("b9", &LOCKMANAGERSCRIPT::b9);
    lock.field("b10", &LOCKMANAGERSCRIPT::b10);
    lock.field("b11", &LOCKMANAGERSCRIPT::b11);
    lock.field("b12", &LOCKMANAGERSCRIPT::b12);
    lock.field("b13", &LOCKMANAGERSCRIPT::b13);
    lock.field("b14", &LOCKMANAGERSCRIPT::b14);
    lock.field("b15", &LOCKMANAGERSCRIPT::b15);
    lock.field("lock1", &LOCKMANAGERSCRIPT::lock1);
    lock.field("lock2", &LOCKMANAGERSCRIPT::lock2);
    lock.field("lock3", &LOCKMANAGERSCRIPT::lock3);
    lock.field("lock4", &LOCKMANAGERSCRIPT::lock4);
    lock.field("lock5", &LOCKMANAGERSCRIPT::lock5);
    lock.field("lock6", &LOCKMANAGERSCRIPT::lock6);
    lock.field("lock7", &LOCKMANAGERSCRIPT::lock7);
    lock.field("lock8", &LOCKMANAGERSCRIPT::lock8);
    lock.field("lock9", &LOCKMANAGERSCRIPT::lock9);
    lock.field("lock10", &LOCKMANAGERSCRIPT::lock10);
    lock.field("lock11", &LOCKMANAGERSCRIPT::lock11);
    lock.field("lock12", &LOCKMANAGERSCRIPT::lock12);
    lock.field("lock13", &LOCKMANAGERSCRIPT::lock13);
    lock.field("lock14", &LOCKMANAGERSCRIPT::lock14);
    lock.field("lock15", &LOCKMANAGERSCRIPT::lock15);
    lock.op("unlocklevel2", &LOCKMANAGERSCRIPT::unlocklevel2);
    lock.op("unlocklevel3", &LOCKMANAGERSCRIPT::unlocklevel3);
    lock.op("unlocklevel4", &LOCKMANAGERSCRIPT::unlocklevel4);
    lock.op("unlocklevel5", &LOCKMANAGERSCRIPT::unlocklevel5);
    lock.op("unlocklevel6", &LOCKMANAGERSCRIPT::unlocklevel6);
    lock.op("unlocklevel7", &LOCKMANAGERSCRIPT::unlocklevel7);
    lock.op("unlocklevel8", &LOCKMANAGERSCRIPT::unlocklevel8);
    lock.op("unlocklevel9", &LOCKMANAGERSCRIPT::unlocklevel9);
    lock.op("unlocklevel10", &LOCKMANAGERSCRIPT::unlocklevel10);
    lock.op("unlocklevel11", &LOCKMANAGERSCRIPT::unlocklevel11);
    lock.op("unlocklevel12", &LOCKMANAGERSCRIPT::unlocklevel12);
    lock.op("unlocklevel13", &LOCKMANAGERSCRIPT::unlocklevel13);
    lock.op("unlocklevel14", &LOCKMANAGERSCRIPT::unlocklevel14);
    lock.op("unlocklevel15", &LOCKMANAGERSCRIPT::unlocklevel15);
}
