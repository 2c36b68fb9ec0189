/*
 * Polls the current choice on every update and tints the button to match, so a change needs no
 * notification.
 */
#include "game/flow/ChoiceLight.h"

#include "engine/core/GameObject.h"
#include "engine/io/Prefs.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/UI.h"
#include "game/state/GameState.h"

namespace hauler::flow {

bool ChoiceLight::chosen(bool& anyChosen) const {
    if (choice == "soundOn" || choice == "soundOff") {
        anyChosen = true;
        // With mute true, "soundOff" gives true == true and is lit, while "soundOn" gives true ==
        // false and dims.
        return gameState().flow.mute == (choice == "soundOff");
    }
    const std::string stored = eng::Prefs::get(keys::Control);
    anyChosen = !stored.empty();
    return stored == choice;
}

void ChoiceLight::update() {
    eng::Button* button = gameObject().getComponent<eng::Button>();
    if (!button) {
        return;
    }
    bool anyChosen = false;
    // chosen() must stay on the left: || evaluates it first, and it fills anyChosen.
    const bool lit = chosen(anyChosen) || !anyChosen;
    button->normalColor = lit ? eng::Color{1, 1, 1, 1} : dimmed;
}

void ChoiceLight::registerType(eng::TypeRegistry& r) {
    r.component<ChoiceLight>("ChoiceLight")
        .field("choice", &ChoiceLight::choice)
        .field("dimmed", &ChoiceLight::dimmed);
}

} // namespace hauler::flow
