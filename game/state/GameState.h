// The run's game state: every class-wide field of the game and of the ad service, and the
// single-instance references, in one object per run. The engine keeps it with the run
// (eng::RunState), so a fresh engine starts every field at the value written here; the
// reflection registry reads and writes these fields under the owning classes' names.
//
// The fields keep the names the scene files and scenario scripts use ("level", "_instance",
// ...), grouped by the subsystem that owns them. The storage sits below every subsystem so
// that one can write what another owns by name (the flow resets the mission's target
// counter; the menu switches on the services' connectivity checks).
#pragma once

#include "engine/core/Handle.h"
#include "engine/io/Prefs.h"

#include <optional>
#include <string>
#include <vector>

namespace hauler::ads {
class AdsController;
}
namespace hauler::services {
class FirebaseHandler;
class InternetManagerController;
class ResolutionScaler;
} // namespace hauler::services

namespace hauler {

struct FlowState {
    // sceneManager's
    int level = 0;                // the chosen level, 1 to 15; 0 until one is chosen
    bool NextLevelHandle = false; // the menu opens on the level selection
    bool InventoryHandle = false; // the menu opens on the vehicle selection
    bool mute = false;
    // changetruck's: the showcase truck; 0 until the play scene's redtruck sets it to 1.
    int trucknum = 0;
};

struct MissionState {
    // levelndscript's target counter of the running level; 0 before every play-scene load.
    int totalenemy = 0;
    int killedenemy = 0; // declared by the game, never used
    // gameover's: failure is armed; every watcher that starts re-arms it, the first failure
    // and completion disarm it.
    bool flag = true;
    // playarealockmanager's: declared by the game, never used; not the preference key.
    int unlock = 0;
};

struct ServicesState {
    // InternetManagerController's registered monitor, or none.
    eng::Handle<services::InternetManagerController> Instance;
    // False until the main menu first starts; while false no monitor checks anything.
    bool isInternetChackingStart = false;
    eng::Handle<services::ResolutionScaler> resolutionScaler;
    eng::Handle<services::FirebaseHandler> firebaseHandler;
    // MirrorReflection's: true while any mirror draws its reflection, so that a reflection
    // never draws another.
    bool s_InsideRendering = false;
};

struct AdsState {
    eng::Handle<ads::AdsController> _instance;
    bool isAnyAdShowing = false;
    bool isSpecialCaseAppOpendoesnotplay = false;
    // no value: not started (or failed); false: in progress; true: done.
    std::optional<bool> _isInitialized;
    // "SIMULATOR" and one test-device identifier of 32 upper-case hexadecimal digits.
    std::vector<std::string> TestDeviceIds = defaultTestDeviceIds();

    static std::vector<std::string> defaultTestDeviceIds();
};

struct GameState {
    FlowState flow;
    MissionState mission;
    ServicesState services;
    AdsState ads;
};

// The running engine's game state (built on first use). Throws when no engine runs.
GameState& gameState();

// One field of the running game state, as a function the reflection registry calls at every
// access: runField<&GameState::flow, &FlowState::level>.
template <auto Group, auto Field> auto& runField() {
    return (gameState().*Group).*Field;
}

// The player's stored preferences, each key named once.
namespace keys {
inline constexpr eng::Prefs::Key<int> unlock{"unlock"};           // the highest level opened
inline constexpr eng::Prefs::Key<float> vol{"vol"};               // the music volume
inline constexpr eng::Prefs::Key<std::string> Control{"Control"}; // the steering choice
inline constexpr eng::Prefs::Key<std::string> Step{"Step"};       // "GamePlay" once played
} // namespace keys

} // namespace hauler
