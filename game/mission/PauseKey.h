// The desktop's pause key: a press works the play screen's pause button, or the
// pause panel's resume button while that is up, exactly as a click on them does
// (both call PauseScript's pause). A button that cannot be clicked (hidden, not
// interactable, as after the level's end) takes no key either.
// Escape stays the back key where the game has one (the menu, the splash's quit); the play
// scene has none.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

#include <string>

namespace eng {
class TypeRegistry;
}

namespace hauler::mission {

class PauseKey : public eng::Component {
public:
    // Registers the type and its fields under its authored name.
    static void registerType(eng::TypeRegistry& r);

    std::string key = "P"; // as the engine's input names keys
    eng::Handle<eng::GameObject> pauseButton;
    eng::Handle<eng::GameObject> resumeButton;

    void update() override;
};

} // namespace hauler::mission
