// Moves the player between the main menu and the play scene. Every transition
// shows the scene's loading panel and then runs `adscall`, which may put the
// menu interstitial up before the target scene is loaded.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/time/Sequence.h"

#include <string>

namespace eng {
class TypeRegistry;
}

namespace hauler::flow {

class sceneManager : public eng::Component {
public:
    // Registers the type, its fields and operations under its authored name.
    static void registerType(eng::TypeRegistry& r);

    // Its class-wide state (level, NextLevelHandle, InventoryHandle, mute) is the run's
    // hauler::FlowState.

    // --- authored, in declaration order ---
    eng::Handle<eng::GameObject> loading;
    eng::Handle<eng::GameObject> setting;      // not used by the code
    eng::Handle<eng::GameObject> Levels;       // child i is the entry of level i + 1
    std::string scenename;                     // the scene the transition under way loads
    eng::Handle<eng::GameObject> CompleteTemp; // not used by the code

    void SelectedMission(int val);
    void sceneselection();
    void MainMEnuComplete();
    void Gotomainmenu();
    void Inevtory();
    void playagain();
    void soundon();
    void soundoff();

    // Restores the clock, optionally shows the menu interstitial (real-time
    // waits), then loads `scenename`.
    eng::Sequence adscall(bool ad);

    void start() override;

private:
    // The lock mark (child 2) of the entry of level `val`, or nullptr.
    eng::GameObject* lockMark(int val) const;
};

} // namespace hauler::flow
