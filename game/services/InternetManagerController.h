// The connectivity monitor: once the main menu has started, checks the device's network route
// every 10 seconds of game time and halts the game (time scale 0, listener volume 0, offline
// panel) while there is none. Only the retry, CheckInternetConnection(), lifts the halt.
//
// Registration, when a monitor is created: with no registered monitor it registers and survives
// scene loads; with one registered, that one is removed together with its object (its panel
// lives under it) and the new monitor stays unregistered, working only while its scene is loaded.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

#include <string>

namespace eng {
class TypeRegistry;
}

namespace hauler::services {

class InternetManagerController : public eng::Component {
public:
    // Registers the type, its fields and operations under its authored name.
    static void registerType(eng::TypeRegistry& r);

    // Its class-wide state, the registered monitor (Instance) and whether checking has started
    // (isInternetChackingStart, written by the menu), is the run's hauler::ServicesState.

    // The offline panel; optional, every use tests it first.
    eng::Handle<eng::GameObject> _internetPanel;
    // Game seconds accumulated since the last check.
    float time = 0;

    // True while the device has a route: carrier data or a local area network.
    bool IsInternetAvailable() const;
    // The per-frame timer step: a check once more than 10 game seconds have gathered.
    void InternetConnection();
    // One check: halts the game when the device is offline.
    void InternetWorkingStatus();
    // The offline panel's retry: resumes the game when the route is back, else shows a toast.
    void CheckInternetConnection();
    // Shows `message` as a short Android toast, posted to the Android UI thread.
    void _ShowAndroidToastMessage(const std::string& message);

    void awake() override;
    void update() override;
};

} // namespace hauler::services
