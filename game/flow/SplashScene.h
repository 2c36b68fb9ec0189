// The opening scene: ten seconds of splash picture, the app-open ad request,
// six loading messages one second apart, then the next scene. All waits are
// game seconds, so a stopped clock (the consent form) holds the splash.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/time/Sequence.h"
#include "engine/ui/UI.h"

#include <array>
#include <string>

namespace eng {
class TypeRegistry;
}

namespace hauler::flow {

class SplashScene : public eng::Component {
public:
    // Registers the type, its fields and operations under its authored name.
    static void registerType(eng::TypeRegistry& r);

    // The loading view's messages, in the order shown, one per second.
    static constexpr std::array<const char*, 6> kMessages = {
        "Initialize Game.... ",       "Loading Shaders.... ",       "Update Materials.... ",
        "Loading Scene Setting.... ", "Update Player Setting.... ", "Scene Ready.... "};

    // --- authored, in declaration order ---
    eng::Handle<eng::GameObject> _Loading;
    eng::Handle<eng::GameObject> _SplashScreen;
    eng::Handle<eng::Text> _LoadingText;
    std::string _sceneName;
    bool isdelays = true; // false loads `_sceneName` at once

    eng::Sequence WaitLoading();

    void start() override;
};

} // namespace hauler::flow
