/*
 * start() launches one sequence that ends in loading `_sceneName`, either at once or after the
 * splash picture, the ad request and the messages.
 */
#include "game/flow/SplashScene.h"

#include "engine/reflect/Reflect.h"
#include "engine/scene/Scenes.h"
#include "game/ads/AdsController.h"
#include "game/flow/Panels.h"

namespace hauler::flow {

void SplashScene::start() {
    startSequence(WaitLoading());
}

eng::Sequence SplashScene::WaitLoading() {
    if (!isdelays) {
        eng::Scenes::load(_sceneName);
        // Ends the sequence here; without it the splash would go on and load the scene a second
        // time.
        co_return;
    }
    flow::setShown(_SplashScreen, true);
    flow::setShown(_Loading, false);
    co_await eng::WaitForSeconds(10);
    // Looked up only after the wait; with no service the splash simply carries on.
    if (hauler::ads::AdsController* ads = hauler::ads::AdsController::Instance()) {
        ads->ShowOpenApp();
    }
    flow::setShown(_SplashScreen, false);
    flow::setShown(_Loading, true);
    for (const char* message : kMessages) {
        if (_LoadingText) {
            _LoadingText->text = message;
        }
        // Waits even when the text is unset, so the load comes after 10 + 6 = 16 game seconds
        // either way.
        co_await eng::WaitForSeconds(1);
    }
    eng::Scenes::load(_sceneName);
}

void SplashScene::registerType(eng::TypeRegistry& r) {
    r.component<SplashScene>("SplashScene")
        .field("_Loading", &SplashScene::_Loading)
        .field("_SplashScreen", &SplashScene::_SplashScreen)
        .field("_LoadingText", &SplashScene::_LoadingText)
        .field("_sceneName", &SplashScene::_sceneName)
        .field("isdelays", &SplashScene::isdelays);
}

} // namespace hauler::flow
