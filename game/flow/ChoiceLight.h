// Shows which of a row of choice buttons is the current one: the chosen button keeps its
// colour, the others of its row dim. `choice` names what its button chooses: "soundOn" or
// "soundOff" (the sound switch), or a control scheme (the string its button stores under
// the preference key `Control`). A row with nothing chosen yet shows every button alike.
#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"

#include <string>

namespace eng {
class TypeRegistry;
}

namespace hauler::flow {

class ChoiceLight : public eng::Component {
public:
    static void registerType(eng::TypeRegistry& r);

    std::string choice;
    eng::Color dimmed{0.45f, 0.45f, 0.45f, 1}; // the button's tint while another is chosen

    void update() override;

    // Whether `choice` is what the game has chosen now; false for a row with no choice yet.
    bool chosen(bool& anyChosen) const;
};

} // namespace hauler::flow
