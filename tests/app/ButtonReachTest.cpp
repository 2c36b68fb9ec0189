// Every button of the game's interfaces can be pressed where it is drawn and reached with
// the keyboard: each scene of the build list is started as the game starts it, and then
// each panel that holds buttons is opened in turn (its buttons' objects switched on, the
// panels drawn over it in the same canvas closed, a few seconds run so that panels whose
// buttons wait for an ad become usable). At every window size from 800 x 600 to
// 3840 x 2160, and on a phone held either way (390 x 844, 844 x 390), each button lies
// wholly on the screen, the topmost press target at its centre must belong to it
// (a title or picture over it would take the press), Tab must reach it, and so must the
// arrow keys or the d-pad from wherever the focus starts. Only the driving screen's buttons
// stay out of the focus's way (the arrow keys steer there). The stored objects (prefabs) in
// content/resources are made in each scene first, as the game makes them.
#include "app/Runtime.h"
#include "app/Scenario.h"
#include "engine/core/GameObject.h"
#include "engine/io/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UI.h"
#include "engine/ui/UiEventSystem.h"
#include "tests/app/GameContentTest.h"

#include <algorithm>
#include <deque>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using eng::GameObject;

const eng::Vec2 kSizes[] = {{800, 600},   {1024, 768},  {1280, 720}, {1366, 768},
                            {1920, 1080}, {3840, 2160}, {390, 844},  {844, 390}};

std::string pathOf(const GameObject& go) {
    std::string path = go.name();
    for (const GameObject* p = go.parent(); p; p = p->parent()) {
        path = p->name() + "/" + path;
    }
    return path;
}

void collect(GameObject& go, std::vector<GameObject*>& out) {
    out.push_back(&go);
    for (GameObject* child : go.children()) {
        collect(*child, out);
    }
}

bool hasCanvas(const GameObject& go) {
    const eng::Canvas* c = go.getComponent<eng::Canvas>();
    return c && c->enabled();
}

// The object right below the nearest canvas above `go`: the panel it belongs to.
GameObject* panelOf(GameObject& go) {
    for (GameObject* at = &go; at->parent(); at = at->parent()) {
        if (hasCanvas(*at->parent())) {
            return at;
        }
    }
    return nullptr;
}

eng::Vec2 centreOf(const eng::UiElement& e) {
    return e.toScreen({e.rect.x + e.rect.width * 0.5f, e.rect.y + e.rect.height * 0.5f});
}

class ButtonReachTest : public GameContentTest {
protected:
    // What a press at the button's centre reaches, named for a message.
    static std::string topmostAt(const eng::UiLayout& layout, eng::Vec2 at) {
        const int i = eng::topmostTarget(layout, at);
        const GameObject* go =
            i >= 0 ? layout.elements()[static_cast<std::size_t>(i)].object.get() : nullptr;
        return go ? pathOf(*go) : "nothing";
    }

    // Every selectable that Tab, and then the arrow keys from every place the focus can
    // get to, put the focus on.
    static std::set<GameObject*> byTab(eng::UiEventSystem& events) {
        std::set<GameObject*> seen;
        events.clearFocus();
        for (int i = 0; i < 200; ++i) {
            events.navigate(eng::NavCommand::Next);
            if (!events.focused() || !seen.insert(events.focused()).second) {
                break;
            }
        }
        return seen;
    }
    static std::set<GameObject*> byArrows(eng::UiEventSystem& events) {
        std::set<GameObject*> seen;
        events.clearFocus();
        events.navigate(eng::NavCommand::Down); // the first command focuses the first one
        if (!events.focused()) {
            return seen;
        }
        std::deque<GameObject*> todo{events.focused()};
        seen.insert(events.focused());
        while (!todo.empty()) {
            GameObject* from = todo.front();
            todo.pop_front();
            for (auto c : {eng::NavCommand::Up, eng::NavCommand::Down, eng::NavCommand::Left,
                           eng::NavCommand::Right}) {
                events.setFocus(from);
                // A slider takes left/right itself; its value is put back.
                eng::Slider* slider = from->getComponent<eng::Slider>();
                const float value = slider ? slider->value : 0;
                events.navigate(c);
                if (slider) {
                    slider->setValueWithoutNotify(value);
                }
                if (GameObject* to = events.focused(); to && seen.insert(to).second) {
                    todo.push_back(to);
                }
            }
        }
        events.clearFocus();
        return seen;
    }

    // Opens each panel with buttons of the running scene in turn and checks its buttons.
    void checkScene(app::Runtime& runtime, const std::string& scene) {
        eng::Engine& engine = runtime.engine();
        std::vector<GameObject*> all;
        for (GameObject* root : engine.activeScene().roots()) {
            collect(*root, all);
        }
        for (GameObject* root : engine.persistentScene().roots()) {
            collect(*root, all);
        }
        std::map<GameObject*, std::vector<GameObject*>> panels;
        std::vector<GameObject*> order;
        for (GameObject* go : all) {
            if (!eng::isSelectable(*go)) {
                continue;
            }
            GameObject* panel = panelOf(*go);
            ASSERT_TRUE(panel) << scene << ": " << pathOf(*go) << " is under no canvas";
            if (!panels.count(panel)) {
                order.push_back(panel);
            }
            panels[panel].push_back(go);
        }
        ASSERT_FALSE(scene != "Splash" && scene != "playarea 2" && order.empty())
            << scene << " has no buttons to check";
        for (GameObject* panel : order) {
            // Open it: the panel and everything above it on; the panels drawn after it in its
            // canvas, which would cover it, off.
            std::vector<std::pair<GameObject*, bool>> was;
            auto set = [&](GameObject* go, bool on) {
                if (go->activeSelf() != on) {
                    was.emplace_back(go, go->activeSelf());
                    go->setActive(on);
                }
            };
            for (GameObject* at = panel; at; at = at->parent()) {
                set(at, true);
            }
            const auto& siblings = panel->parent()->children();
            for (auto it = std::find(siblings.begin(), siblings.end(), panel) + 1;
                 it != siblings.end(); ++it) {
                set(*it, false);
            }
            run(runtime, "run 4\n");
            // Then each button with its own objects on, one at a time: buttons that share a
            // place take turns (the Look and Follow pair), locked levels open one by one.
            for (GameObject* b : panels[panel]) {
                const std::size_t mark = was.size();
                for (GameObject* at = b; at != panel; at = at->parent()) {
                    set(at, true);
                }
                checkButton(engine, scene, *panel, *b);
                while (was.size() > mark) {
                    was.back().first->setActive(was.back().second);
                    was.pop_back();
                }
            }
            for (auto it = was.rbegin(); it != was.rend(); ++it) {
                it->first->setActive(it->second);
            }
            run(runtime, "frames 1\n");
        }
    }

    void checkButton(eng::Engine& engine, const std::string& scene, GameObject& panel,
                     GameObject& button) {
        const bool drivingScreen = scene == "GamePlay" && panel.name() == "ROOTUI";
        GameObject* b = &button;
        for (eng::Vec2 size : kSizes) {
            eng::UiEventSystem events;
            events.layout(engine, size);
            const std::set<GameObject*> tab = byTab(events);
            const std::set<GameObject*> arrows = byArrows(events);
            const std::string where = scene + " at " + std::to_string(int(size.x)) + "x" +
                                      std::to_string(int(size.y)) + ": " + pathOf(*b);
            const eng::UiElement* e = events.currentLayout().find(*b);
            ASSERT_TRUE(e) << where << " is not laid out with its panel open";
            const eng::Vec2 at = centreOf(*e);
            // The whole face is on the screen, not only the point a press goes to.
            const eng::Vec2 lo = e->toScreen({e->rect.x, e->rect.y});
            const eng::Vec2 hi =
                e->toScreen({e->rect.x + e->rect.width, e->rect.y + e->rect.height});
            EXPECT_TRUE(std::min(lo.x, hi.x) >= -0.5f && std::min(lo.y, hi.y) >= -0.5f &&
                        std::max(lo.x, hi.x) <= size.x + 0.5f &&
                        std::max(lo.y, hi.y) <= size.y + 0.5f)
                << where << " reaches off the screen: " << lo.x << "," << lo.y << " to " << hi.x
                << "," << hi.y;
            EXPECT_EQ(events.pick(at), b) << where << ": a press at its centre goes to "
                                          << topmostAt(events.currentLayout(), at);
            const eng::Button* face = b->getComponent<eng::Button>();
            const bool navigable = !face || face->navigation == eng::Navigation::Automatic;
            EXPECT_EQ(navigable, !drivingScreen)
                << where << ": only the driving screen's buttons stay out of the focus's way";
            if (navigable) {
                EXPECT_TRUE(tab.count(b)) << where << " is not reached with Tab";
                EXPECT_TRUE(arrows.count(b))
                    << where << " is not reached with the arrow keys or the d-pad";
            } else {
                EXPECT_FALSE(tab.count(b) || arrows.count(b)) << where << " takes the focus";
            }
        }
    }
};

TEST_F(ButtonReachTest, EveryButtonOfEverySceneAndPanelTakesItsPressesAndTheFocus) {
    std::vector<std::string> prefabs;
    for (const auto& entry : std::filesystem::directory_iterator(
             std::filesystem::path(HAULER_CONTENT_DIR) / "resources")) {
        if (entry.path().extension() == ".json") {
            prefabs.push_back(entry.path().stem().string());
        }
    }
    std::sort(prefabs.begin(), prefabs.end());
    std::vector<std::string> scenes;
    {
        app::Runtime runtime(options_);
        runtime.engine().loadBuildList();
        scenes = runtime.engine().buildList();
    }
    ASSERT_GE(scenes.size(), 3u);
    for (const std::string& scene : scenes) {
        SCOPED_TRACE(scene);
        app::Runtime runtime(options_);
        // No ads: their loading screens would cover the panels while an ad is prepared.
        run(runtime, "ads init fail\nload \"" + scene + "\"\nframes 3\n");
        for (const std::string& prefab : prefabs) {
            // The game makes its stored objects itself (the ad service); any other is made here.
            if (!runtime.engine().findByPath(prefab)) {
                ASSERT_TRUE(runtime.engine().instantiate(prefab)) << prefab;
            }
        }
        run(runtime, "frames 2\n");
        checkScene(runtime, scene);
    }
}

} // namespace
