// On the menu's privacy panel: a button that opens the consent service's privacy options
// form, where the player changes the answer given to the consent form (personalised ads or
// not), through the ad service's consent unit.
#pragma once

#include "engine/core/Component.h"

namespace eng {
class TypeRegistry;
}

namespace hauler::ads {

class PrivacyOptions : public eng::Component {
public:
    // Registers the type, its fields and operations under its authored name.
    static void registerType(eng::TypeRegistry& r);

    // Shows the privacy options form; nothing without an ad service or its consent unit.
    void Show();
};

} // namespace hauler::ads
