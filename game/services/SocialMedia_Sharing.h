// Hands a short text, normally this game's store address, to Android's share mechanism so the
// player can send it with any installed app. Android picks the receiving app; no chooser.
#pragma once

#include "engine/core/Component.h"

#include <string>

namespace eng {
class TypeRegistry;
}

namespace hauler::services {

class SocialMedia_Sharing : public eng::Component {
public:
    // Registers the type, its fields and operations under its authored name.
    static void registerType(eng::TypeRegistry& r);

    // The shared text.
    std::string AppstoreLink;
    // The subject line that goes with it.
    std::string name;

    // Errors of the platform (no current activity, no app that takes the share) propagate.
    void ShareOnAllAppsInstalled();
};

} // namespace hauler::services
