/*
 * Adds the flow's component types to the global registry, one after another, by calling each
 * type's own registerType; a new flow component joins by including its header and adding its call
 * to registerFlowTypes.
 */
#include "game/flow/FlowTypes.h"

#include "engine/reflect/Reflect.h"
#include "game/flow/ChoiceLight.h"
#include "game/flow/LOCKMANAGERSCRIPT.h"
#include "game/flow/MainManager.h"
#include "game/flow/SplashScene.h"
#include "game/flow/changetruck.h"
#include "game/flow/loadingads.h"
#include "game/flow/loadscreeen.h"
#include "game/flow/quitscript.h"
#include "game/flow/sceneManager.h"

namespace hauler::flow {

void registerFlowTypes() {
    auto& r = eng::TypeRegistry::global();
    sceneManager::registerType(r);
    ChoiceLight::registerType(r);
    MainManager::registerType(r);
    changetruck::registerType(r);
    quitscript::registerType(r);
    SplashScene::registerType(r);
    loadingads::registerType(r);
    loadscreeen::registerType(r);
    LOCKMANAGERSCRIPT::registerType(r);
}

} // namespace hauler::flow
