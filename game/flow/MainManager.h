// The main menu: panel switching and store links by Action name (GenericFun),
// the music volume (VolumeSet) and the control-scheme choice (controlhandle).
// When the menu starts it restores clock and sound, honours the return flags
// of sceneManager, places and shows the banner and starts connectivity checks.
#pragma once

#include "engine/asset/Asset.h"
#include "engine/audio/Audio.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/time/Sequence.h"
#include "engine/ui/UI.h"

#include <string>

namespace eng {
class TypeRegistry;
}

namespace hauler::flow {

class MainManager : public eng::Component {
public:
    // Registers the type, its fields and operations under its authored name.
    static void registerType(eng::TypeRegistry& r);

    // The store's page prefixes; the developer id or package name is appended.
    static constexpr const char* kDeveloperPagePrefix =
        "https://play.google.com/store/apps/developer?id=";
    static constexpr const char* kDetailsPagePrefix =
        "https://play.google.com/store/apps/details?id=";
    // The banner's placement code for the top-left corner.
    static constexpr int kBannerTopLeft = 2;

    // --- authored, in declaration order ---
    eng::Handle<eng::GameObject> MainMenuPannel;
    eng::Handle<eng::GameObject> loading; // hidden when the vehicle selection opens
    eng::Handle<eng::GameObject> VehicleSelectionPannel;
    eng::Handle<eng::GameObject> LevelSelectionPannel;
    eng::Handle<eng::GameObject> ExitPannel;
    eng::Handle<eng::GameObject> SettingPannel;
    eng::Handle<eng::GameObject> PPannel; // privacy
    eng::Handle<eng::Slider> SliderHandler;
    eng::Handle<eng::GameObject> Canvas_Coliders; // shown while the level selection is open
    eng::Handle<eng::AudioSource> VolumeHandler;  // plays the click, takes the volume
    eng::AudioClipRef ButtonSound;
    // The store links: the maker's developer id and this game's package name.
    std::string developerId = "Hauler+Games";
    std::string packageName = "com.haulergames.hauler";

    void GenericFun(const std::string& act);
    void VolumeSet();
    void controlhandle(const std::string& contrl);

    // Optionally shows the menu interstitial (real-time waits), then opens
    // the vehicle selection.
    eng::Sequence adscall();

    void start() override;

private:
    void click();
    // Switches the first RotateCamers of the scene, when there is one.
    void showcaseRotation(bool on);
};

} // namespace hauler::flow
