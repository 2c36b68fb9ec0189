/*
 * Each transition prepares the game state, shows the loading panel, sets `scenename` and starts
 * adscall, which loads that scene as its last step. What the next scene must know travels in the
 * game state's flow (level and return flags) or in the stored preferences (unlock counter),
 * because MainManager::start reads the flags after the load. The lock marks link two other steps:
 * start() switches them off from the counter, and SelectedMission reads them to decide whether a
 * level may be played.
 */
#include "game/flow/sceneManager.h"

#include "engine/audio/Audio.h"
#include "engine/io/Prefs.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Scenes.h"
#include "engine/time/Time.h"
#include "game/ads/AdsController.h"
#include "game/flow/AdSteps.h"
#include "game/flow/Panels.h"
#include "game/state/GameState.h"

namespace hauler::flow {

// Levels count from 1 and children from 0: level 4 is child 3 of the list, and its mark is that
// entry's child 2. The result is null when Levels is unset, the level is out of range or the entry
// has fewer than three children.
eng::GameObject* sceneManager::lockMark(int val) const {
    // Rejecting values below 1 keeps val - 1 from going negative before the cast to an unsigned
    // index.
    if (!Levels || val < 1) {
        return nullptr;
    }
    eng::Transform& list = Levels->transform();
    auto index = static_cast<std::size_t>(val - 1);
    if (index >= list.childCount() || list.child(index).childCount() < 3) {
        return nullptr;
    }
    return &list.child(index).child(2).gameObject();
}

// Acts only in the scene with build index 0. A counter of 3 switches off the marks of levels 1, 2
// and 3.
void sceneManager::start() {
    if (eng::Scenes::activeBuildIndex() != 0 || !Levels) {
        return;
    }
    int open = eng::Prefs::get(hauler::keys::unlock);
    eng::Transform& list = Levels->transform();
    // The second bound matters because MainMEnuComplete raises the counter without a limit, so it
    // can exceed the number of entries.
    for (int i = 0; i < open && static_cast<std::size_t>(i) < list.childCount(); ++i) {
        if (eng::GameObject* mark = lockMark(i + 1)) {
            mark->setActive(false);
        }
    }
}

void sceneManager::SelectedMission(int val) {
    // A level that is out of the list cannot be tested for its lock, so it is
    // treated like a locked one.
    eng::GameObject* mark = lockMark(val);
    // The mark's own active flag is the lock: a level can be chosen once its mark is switched off.
    if (!mark || mark->activeSelf()) {
        return;
    }
    hauler::gameState().mission.totalenemy = 0;
    flow::setShown(loading, true);
    scenename = "GamePlay";
    startSequence(adscall(false));
    hauler::gameState().flow.level = val;
}

void sceneManager::sceneselection() {
    hauler::gameState().mission.totalenemy = 0;
    hideBannerNative();
    flow::setShown(loading, true);
    // Level 14 steps to 15 and plays on. At 15 the level stays, and the flag makes
    // MainManager::start open the level selection instead.
    if (hauler::gameState().flow.level < 15) {
        scenename = "GamePlay";
        ++hauler::gameState().flow.level;
    } else {
        scenename = "MainMenu";
        hauler::gameState().flow.NextLevelHandle = true;
    }
    startSequence(adscall(false));
}

void sceneManager::MainMEnuComplete() {
    hideBannerNative();
    flow::setShown(loading, true);
    scenename = "MainMenu";
    startSequence(adscall(true));
    eng::Prefs::set(hauler::keys::Step, "GamePlay");
    // A stored 3 becomes 4, so the next start() of the level list also takes the mark off level 4.
    eng::Prefs::set(hauler::keys::unlock, eng::Prefs::get(hauler::keys::unlock) + 1);
}

void sceneManager::Gotomainmenu() {
    hideBannerNative();
    flow::setShown(loading, true);
    scenename = "MainMenu";
    startSequence(adscall(true));
}

void sceneManager::Inevtory() {
    hideBannerNative();
    // Must be set before the menu scene starts, since MainManager::start reads it there to open
    // the vehicle selection.
    hauler::gameState().flow.InventoryHandle = true;
    flow::setShown(loading, true);
    scenename = "MainMenu";
    startSequence(adscall(false));
}

// Leaves the level number alone, so the play scene comes up with the same level again.
void sceneManager::playagain() {
    hideBannerNative();
    hauler::gameState().mission.totalenemy = 0;
    flow::setShown(loading, true);
    scenename = "GamePlay";
    startSequence(adscall(false));
}

// The listener's volume and the mute flag change together here and in soundoff; setting just one
// would make the flag disagree with what is heard.
void sceneManager::soundon() {
    eng::AudioListener::setVolume(1);
    hauler::gameState().flow.mute = false;
}

void sceneManager::soundoff() {
    eng::AudioListener::setVolume(0);
    hauler::gameState().flow.mute = true;
}

eng::Sequence sceneManager::adscall(bool ad) {
    // Transitions may begin with the clock stopped; setting it to 1 first keeps the next scene
    // from inheriting that.
    eng::Time::setTimeScale(1, "sceneManager.adscall");
    hauler::ads::AdsController* ads = hauler::ads::AdsController::Instance();
    // With `ad` false, or no ad to show, there is no wait and the load follows directly.
    if (ads && ad && ads->AdAvailability() && ads->IsInterstitialAdUsed_MM()) {
        // The service survives scene loads, but hold it by handle across the waits.
        eng::Handle<hauler::ads::AdsController> service(ads);
        showInterstitialScreen(ads, true);
        co_await eng::WaitForSecondsRealtime(2);
        if (service) {
            service->ShowInterstitial();
        }
        co_await eng::WaitForSecondsRealtime(0.1f);
        if (service) {
            showInterstitialScreen(service.get(), false);
        }
    }
    // The name is read only now, after any waits, so `scenename` must keep its value until then.
    eng::Scenes::load(scenename);
}

void sceneManager::registerType(eng::TypeRegistry& r) {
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
}

} // namespace hauler::flow
