// The banners beside the interface at every window size from 800 x 600 to 3840 x 2160: the
// menu's top banner and the play scene's keep clear of every button and text of the menu and
// of the HUD, and the pause panel's native banner with its background (the GUI pass) keeps
// clear of the panel's buttons and texts. The screen's density is the one a window reports
// for the interface's scaling (UiLayout::interfaceDpi).
#include "app/Runtime.h"
#include "app/Scenario.h"
#include "engine/core/GameObject.h"
#include "engine/io/Device.h"
#include "engine/io/Log.h"
#include "engine/run/Engine.h"
#include "engine/ui/Gui.h"
#include "engine/ui/UI.h"
#include "engine/ui/UiEventSystem.h"
#include "engine/ui/UiLayout.h"
#include "platform/adnet/AdNetwork.h"
#include "tests/app/GameContentTest.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

using eng::GameObject;

const eng::Vec2 kSizes[] = {{800, 600},   {1024, 768},  {1280, 720},  {1280, 1024},
                            {1366, 768},  {1600, 900},  {1680, 1050}, {1920, 1080},
                            {2560, 1440}, {3200, 1800}, {3840, 2160}};

std::string pathOf(const GameObject& go) {
    std::string path = go.name();
    for (const GameObject* p = go.parent(); p; p = p->parent()) {
        path = p->name() + "/" + path;
    }
    return path;
}

bool overlaps(eng::Rect a, eng::Rect b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

bool under(const GameObject& go, const std::string& prefix) {
    return pathOf(go).rfind(prefix, 0) == 0;
}

// What the player reads or presses: buttons and the texts with words.
bool readOrPressed(const GameObject& go) {
    if (eng::isSelectable(go)) {
        return true;
    }
    const eng::Text* t = go.getComponent<eng::Text>();
    return t && t->enabled() && !t->text.empty();
}

class BannerClearTest : public GameContentTest {
protected:
    // At each size: the screen and its density set as a window sets them, one frame run so
    // the network lays its views out again, then the rectangles of the shown banners (and
    // of the GUI pass's pictures, with `gui`) against every element under `panels`.
    void checkSizes(app::Runtime& runtime, const std::vector<std::string>& panels, bool gui) {
        eng::Engine& engine = runtime.engine();
        for (eng::Vec2 size : kSizes) {
            const std::string at =
                std::to_string(int(size.x)) + "x" + std::to_string(int(size.y)) + ": ";
            engine.device().screenWidth = static_cast<int>(size.x);
            engine.device().screenHeight = static_cast<int>(size.y);
            eng::UiLayout layout;
            layout.build(engine, size);
            engine.device().dpi = layout.interfaceDpi();
            run(runtime, "frames 1\n");
            layout.build(engine, size);
            std::vector<eng::Rect> ads;
            for (const adnet::BannerInfo& b : adnet::AdNetwork::of(engine.runState())->banners()) {
                if (b.shown) {
                    ads.push_back({static_cast<float>(b.rect.x), static_cast<float>(b.rect.y),
                                   static_cast<float>(b.rect.width),
                                   static_cast<float>(b.rect.height)});
                    if (b.size == adnet::AdSize::AnchoredAdaptiveFullWidth) {
                        EXPECT_EQ(b.rect.width, static_cast<int>(size.x))
                            << at << "the banner spans the window";
                        EXPECT_NEAR(b.rect.height / layout.elements().front().scale, 90, 1)
                            << at << "the banner is 90 canvas units high";
                    }
                }
            }
            if (gui) {
                for (const eng::GuiCommand& c : engine.gui().commands()) {
                    if (c.kind == eng::GuiCommand::Kind::Texture) {
                        ads.push_back(c.rect);
                    }
                }
            }
            ASSERT_FALSE(ads.empty()) << at << "no banner on screen";
            int checked = 0;
            for (const eng::UiElement& e : layout.elements()) {
                const GameObject* go = e.object.get();
                if (!go || !readOrPressed(*go)) {
                    continue;
                }
                bool mine = false;
                for (const std::string& p : panels) {
                    mine = mine || under(*go, p);
                }
                if (!mine) {
                    continue;
                }
                ++checked;
                for (eng::Rect ad : ads) {
                    EXPECT_FALSE(overlaps(e.rect, ad))
                        << at << pathOf(*go) << " at " << e.rect.x << "," << e.rect.y << " "
                        << e.rect.width << "x" << e.rect.height << " lies under an ad at " << ad.x
                        << "," << ad.y << " " << ad.width << "x" << ad.height;
                }
            }
            EXPECT_GT(checked, 3) << at << "nothing of the panels laid out";
        }
    }
};

TEST_F(BannerClearTest, TheBannersKeepClearOfTheMenuTheHudAndThePausePanelAtEverySize) {
    app::Runtime runtime(options_);
    run(runtime, "pref set unlock int 1\nboot\nuntil expect scene MainMenu within 20\n"
                 "until expect banner main shown within 5\n");
    checkSizes(runtime, {"Canvas/MainMenu"}, false);
    run(runtime, "press Canvas/MainMenu/Play\nuntil expect ad interstitial within 5\nad close\n"
                 "run 0.5\npress Canvas/VehicleSelection/Select\n");
    checkSizes(runtime, {"Canvas/LevelSelection"}, false);
    run(runtime, "press Canvas/LevelSelection/Levels/Level1\n"
                 "until expect scene GamePlay within 20\nframes 2\n"
                 "press Canvas/conrolchose/Steering\nframes 30\nexpect banner main shown\n");
    checkSizes(runtime, {"Canvas/ROOTUI", "Canvas/Minimap", "Canvas/CanvasMaterial"}, false);
    run(runtime, "press Canvas/ROOTUI/Pause\nuntil expect ad interstitial within 5\nad close\n"
                 "until expect banner native shown within 2\nframes 2\n");
    checkSizes(runtime, {"Canvas/PausePanel"}, true);
}

} // namespace
