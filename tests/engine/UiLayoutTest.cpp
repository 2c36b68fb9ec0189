// Screen UI layout: a canvas scales its reference resolution to the screen and
// every object sits in its parent by anchors, pivot, position and size. Picking
// sends a press to the topmost element; navigation moves a visible focus.
#include "engine/ui/UiLayout.h"

#include "EngineTestSupport.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UI.h"
#include "engine/ui/UiEventSystem.h"

#include <ostream>

namespace eng {
// Sits in namespace eng so that argument-dependent lookup finds it when a test streams a rectangle
// into a failure message; from the unnamed namespace below, gtest's own templates would not see
// it.
std::ostream& operator<<(std::ostream& os, Rect r) {
    return os << "{" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << "}";
}
} // namespace eng

namespace {

using enginetest::contains;

// Compares field by field, so a failure names the edge or size that is off, while the message
// prints the whole rectangle. The checks are EXPECTs: a wrong rectangle is reported and the test
// goes on to the next. The tolerance of 0.001 pixel absorbs float rounding from anchors and scale.
void expectRect(eng::Rect got, eng::Rect want, const std::string& what) {
    const float tol = 1e-3f;
    EXPECT_NEAR(got.x, want.x, tol) << what << " got " << got;
    EXPECT_NEAR(got.y, want.y, tol) << what << " got " << got;
    EXPECT_NEAR(got.width, want.width, tol) << what << " got " << got;
    EXPECT_NEAR(got.height, want.height, tol) << what << " got " << got;
}

// A canvas authored for 800 x 600 that follows the screen's width.
const char* kHud = R"({"objects": [
  {"name": "Canvas", "components": [
     {"type": "Canvas", "uiScaleMode": "scaleWithScreenSize",
      "referenceResolution": [800, 600], "matchWidthOrHeight": 0}],
   "children": [
     {"name": "TopLeft", "components": [{"type": "RectTransform", "anchorMin": [0, 0],
        "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [10, 10],
        "sizeDelta": [100, 50]}]},
     {"name": "BottomRight", "components": [{"type": "RectTransform", "anchorMin": [1, 1],
        "anchorMax": [1, 1], "pivot": [1, 1], "anchoredPosition": [-10, -10],
        "sizeDelta": [80, 40]}]},
     {"name": "TopBar", "components": [{"type": "RectTransform", "anchorMin": [0, 0],
        "anchorMax": [1, 0], "pivot": [0.5, 0], "anchoredPosition": [0, 5],
        "sizeDelta": [-20, 60]}]},
     {"name": "Panel", "components": [{"type": "RectTransform", "anchorMin": [0.5, 0.5],
        "anchorMax": [0.5, 0.5], "sizeDelta": [400, 300]}],
      "children": [
        {"name": "Fill"},
        {"name": "Inset", "components": [{"type": "RectTransform",
           "sizeDelta": [-40, -40]}]},
        {"name": "Hidden", "active": false}]}]},
  {"name": "World", "children": [{"name": "NotUi"}]}
]})";

// Loads a scene through the engine, then lays it out with a UiLayout local to the test, so the
// screen size is simply an argument and no window is involved.
class UiLayoutTest : public enginetest::EngineTest {
protected:
    // A scene that does not parse leaves a load error behind. Taking it here makes a typo in the
    // JSON show up as a load failure rather than as missing objects later on.
    void loadHud() {
        writeBuild({{"Hud", kHud}});
        loadNow("Hud");
        ASSERT_FALSE(engine().takeLoadError());
    }
    // Looks an object up by its path and returns its laid-out rectangle in pixels. An unknown path
    // or an object without an element is recorded as a failure and gives an empty rectangle
    // instead of a null dereference, so the remaining checks still run.
    eng::Rect rectOf(const eng::UiLayout& layout, const std::string& path) {
        eng::GameObject* go = engine().findByPath(path);
        EXPECT_NE(go, nullptr) << path;
        const eng::UiElement* e = go ? layout.find(*go) : nullptr;
        EXPECT_NE(e, nullptr) << path << " is not laid out";
        return e ? e->rect : eng::Rect{};
    }
};

TEST_F(UiLayoutTest, AnchoredElementsFollowTheScreenAtTwoSizes) {
    loadHud();
    // The rectangles are screen pixels, already multiplied by scale; only the JSON above is in
    // canvas units.
    struct Case {
        eng::Vec2 screen;
        float scale; // canvas units to pixels
        eng::Rect topLeft, bottomRight, topBar, panel, inset;
    };
    // BottomRight at 800 x 600: the anchor (1, 1) is the point (800, 600), the position moves the
    // pivot to (790, 590), and a pivot of (1, 1) puts the 80 x 40 box at (710, 550). TopBar's
    // anchors span the width, so its sizeDelta is added to the span: 800 - 20 = 780, centred,
    // hence x = 10. On the wide screen BottomRight's pivot is at (790, 440) of 800 x 450 units,
    // its corner at (710, 400), and times 2 that is (1420, 800).
    const Case cases[] = {
        // The reference size: canvas units are pixels.
        {{800, 600},
         1,
         {10, 10, 100, 50},
         {710, 550, 80, 40},
         {10, 5, 780, 60},
         {200, 150, 400, 300},
         {220, 170, 360, 260}},
        // Twice as wide, one and a half times as high: the width rules (scale 2), so the
        // canvas is 800 x 450 units and the bottom edge moves up in canvas units.
        {{1600, 900},
         2,
         {20, 20, 200, 100},
         {1420, 800, 160, 80},
         {20, 10, 1560, 120},
         {400, 150, 800, 600},
         {440, 190, 720, 520}},
    };
    // The scene is loaded once and laid out afresh for each size, so nothing but the screen
    // argument differs between the cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.screen.x) + "x" + std::to_string(c.screen.y));
        eng::UiLayout layout;
        layout.build(engine(), c.screen);
        // The canvas covers the screen whatever its scale; the scale only changes how many units
        // that area counts as.
        expectRect(rectOf(layout, "Canvas"), {0, 0, c.screen.x, c.screen.y}, "canvas");
        expectRect(rectOf(layout, "Canvas/TopLeft"), c.topLeft, "top-left corner");
        expectRect(rectOf(layout, "Canvas/BottomRight"), c.bottomRight, "bottom-right corner");
        expectRect(rectOf(layout, "Canvas/TopBar"), c.topBar, "stretched bar");
        expectRect(rectOf(layout, "Canvas/Panel"), c.panel, "centred panel");
        expectRect(rectOf(layout, "Canvas/Panel/Fill"), c.panel, "no RectTransform fills");
        // Inset gives a sizeDelta but no anchors, and the expected result shows that the default
        // anchors stretch over the parent: 400 - 40 = 360 wide and 300 - 40 = 260 high, 20 units
        // in from each side of the panel.
        expectRect(rectOf(layout, "Canvas/Panel/Inset"), c.inset, "inset child");
        EXPECT_FLOAT_EQ(layout.find(*engine().findByPath("Canvas/TopLeft"))->scale, c.scale);
        // findByPath also returns inactive objects, which is why Hidden can be dereferenced here
        // while the layout has no element for it.
        EXPECT_EQ(layout.find(*engine().findByPath("Canvas/Panel/Hidden")), nullptr)
            << "inactive objects are not laid out";
        EXPECT_EQ(layout.find(*engine().findByPath("World/NotUi")), nullptr)
            << "objects outside a canvas are not UI";
    }
}

// A RectTransform's rotation turns its object and the children with it about its pivot,
// clockwise on screen; the rectangles stay as laid out and picking follows the turn.
TEST_F(UiLayoutTest, ATurnedElementAndItsChildrenTurnAboutItsPivot) {
    // The canvas names no scale mode and the coordinates below rely on one unit being one pixel.
    // Bar is laid out over 50..150 x 90..110 and turns about its centre (100, 100). Tip is 10 x 10
    // with its pivot on the middle of Bar's right edge, so it is laid out over 140..150 x 95..105.
    writeBuild({{"Turned", R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}],
      "children": [
        {"name": "Bar", "components": [
           {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0.5, 0.5],
            "anchoredPosition": [100, 100], "sizeDelta": [100, 20], "rotation": 90},
           {"type": "Image"}],
         "children": [
           {"name": "Tip", "components": [
              {"type": "RectTransform", "anchorMin": [1, 0.5], "anchorMax": [1, 0.5],
               "pivot": [1, 0.5], "sizeDelta": [10, 10], "rotation": 45},
              {"type": "Image"}]}]},
        {"name": "Plain", "components": [
           {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
            "anchoredPosition": [300, 300], "sizeDelta": [10, 10]}]}]}]})"}});
    loadNow("Turned");
    ASSERT_FALSE(engine().takeLoadError());
    eng::UiLayout layout;
    layout.build(engine(), {800, 600});
    const eng::UiElement& bar = *layout.find(*engine().findByPath("Canvas/Bar"));
    const eng::UiElement& tip = *layout.find(*engine().findByPath("Canvas/Bar/Tip"));
    const eng::UiElement& plain = *layout.find(*engine().findByPath("Canvas/Plain"));
    // The stored rectangle ignores the turn. Code that needs the place on screen has to go through
    // toScreen, fromScreen or contains.
    expectRect(bar.rect, {50, 90, 100, 20}, "the bar before turning");
    EXPECT_FLOAT_EQ(bar.rotation, 90);
    EXPECT_FLOAT_EQ(tip.rotation, 135) << "a child's turn adds to its parent's";
    EXPECT_FALSE(plain.turned());
    auto near = [](eng::Vec2 got, eng::Vec2 want, const char* what) {
        EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
        EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
    };
    // With y pointing down, a clockwise quarter turn maps an offset (dx, dy) from the pivot to
    // (-dy, dx). The right end is at offset (50, 0), which becomes (0, 50), so it lands on (100,
    // 150).
    near(bar.toScreen({150, 100}), {100, 150}, "the bar's right end points down");
    near(bar.toScreen({100, 100}), {100, 100}, "the pivot stays");
    // Tip's own 45 degrees leave its pivot (150, 100) where it is; only the parent's turn moves
    // that point. The result therefore shows that the two turns are chained, each about its own
    // pivot, and not just added up about one of them.
    near(tip.toScreen({150, 100}), {100, 150}, "the tip's pivot rides on the bar's end");
    // The point (60, 95) has offset (-40, -5), goes to (105, 60) on screen and must come back. An
    // off-axis point is used because one on the axis would not show a swapped sign in the other
    // coordinate.
    near(bar.fromScreen(bar.toScreen({60, 95})), {60, 95}, "fromScreen undoes toScreen");
    near(plain.toScreen({305, 305}), {305, 305}, "an unturned element is as laid out");

    // Picking: the turned bar now stands upright.
    EXPECT_TRUE(bar.contains({100, 140}));
    // The turned bar covers 90..110 x 50..150, so x = 140 is outside it, although the laid-out
    // rectangle holds the point.
    EXPECT_FALSE(bar.contains({140, 100})) << "where the bar lay before turning";
    // topmostTarget gives an index into the layout's elements, comparable with indexOf. Turned
    // back, (100, 60) is (60, 100), inside the bar and away from Tip.
    EXPECT_EQ(eng::topmostTarget(layout, {100, 60}),
              layout.indexOf(*engine().findByPath("Canvas/Bar")));
    // Before turning, this point lay in both Bar and Tip. Now it is in neither, and the canvas,
    // which has no Image, is not a target itself, so the answer is -1 for no hit.
    EXPECT_EQ(eng::topmostTarget(layout, {145, 95}), -1);

    // Written back like the other layout fields; 0 when not given.
    auto* rt = engine().findByPath("Canvas/Bar")->getComponent<eng::RectTransform>();
    // Goes through the type's field table, not the member, so this checks the entry that scenes
    // are read and dumped by. The number is a float and is dumped with its decimal.
    EXPECT_EQ(rt->typeInfo()->field("rotation")->write(rt).dump(), "90.0");
    EXPECT_FLOAT_EQ(
        engine().findByPath("Canvas/Plain")->getComponent<eng::RectTransform>()->rotation, 0);
}

// Calls scaleFor directly on canvases made in code, so neither a scene file nor a layout pass
// takes part.
TEST_F(UiLayoutTest, CanvasScaleFollowsItsModeAndMatch) {
    struct Case {
        const char* why;
        eng::ScaleMode mode;
        float match, factor;
        eng::Vec2 screen;
        float scale;
    };
    // Against the 800 x 600 reference, 1600 x 900 gives ratios of 2 for width and 1.5 for height,
    // and match picks between them. For 1600 x 300 the ratios are 2 and 0.5: their base-2
    // logarithms 1 and -1 average to 0, so the scale is 1, where a plain average would give 1.25.
    // An empty screen would give a ratio of 0, which has no logarithm, hence the fixed answer of
    // 1.
    const Case cases[] = {
        {"constant pixel size ignores the screen",
         eng::ScaleMode::ConstantPixelSize,
         0,
         1.5f,
         {1920, 1080},
         1.5f},
        {"match width", eng::ScaleMode::ScaleWithScreenSize, 0, 1, {1600, 900}, 2},
        {"match height", eng::ScaleMode::ScaleWithScreenSize, 1, 1, {1600, 900}, 1.5f},
        {"half way blends in log space",
         eng::ScaleMode::ScaleWithScreenSize,
         0.5f,
         1,
         {1600, 300},
         1},
        {"an empty screen keeps scale 1", eng::ScaleMode::ScaleWithScreenSize, 0, 1, {0, 0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Each round adds another object named "C". The duplicates do not matter, because the
        // returned reference is used and nothing is looked up by name.
        eng::Canvas& canvas = engine().createObject("C").addComponent<eng::Canvas>();
        canvas.uiScaleMode = c.mode;
        canvas.referenceResolution = {800, 600};
        canvas.matchWidthOrHeight = c.match;
        canvas.scaleFactor = c.factor;
        EXPECT_NEAR(canvas.scaleFor(c.screen), c.scale, 1e-5f);
    }
}

// The file lists Top first, yet its sortingOrder of 5 puts it last, which is on top. Base and Also
// give no order, so they tie and keep their order in the file. A canvas comes before its own
// children, and the children stay with their canvas instead of being sorted across canvases.
TEST_F(UiLayoutTest, CanvasesDrawBySortingOrderThenHierarchy) {
    writeBuild({{"Two", R"({"objects": [
      {"name": "Top", "components": [{"type": "Canvas", "sortingOrder": 5}],
       "children": [{"name": "A"}]},
      {"name": "Base", "components": [{"type": "Canvas"}], "children": [{"name": "B"}]},
      {"name": "Also", "components": [{"type": "Canvas"}], "children": [{"name": "C"}]}]})"}});
    loadNow("Two");
    ASSERT_FALSE(engine().takeLoadError());
    eng::UiLayout layout;
    layout.build(engine(), {640, 480});
    std::vector<std::string> order;
    for (const auto& e : layout.elements()) {
        order.push_back(e.object->name());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"Base", "B", "Also", "C", "Top", "A"}));
}

// Every UI field a scene file may write is read into the component, and debugging dumps
// write it back the same way.
TEST_F(UiLayoutTest, UiFieldsReadFromScenesAndWriteBackAlike) {
    // One object carries all five components, so a single load covers the enum, colour, border and
    // flag fields together.
    writeBuild({{"Fields", R"({"objects": [{"name": "C", "components": [
      {"type": "Canvas", "uiScaleMode": "scaleWithScreenSize", "sortingOrder": 3},
      {"type": "Text", "text": "Hi", "font": "fonts/a.ttf", "fontSize": 30,
       "color": [1, 0, 0], "alignment": "lowerRight", "wrap": false, "raycastTarget": false},
      {"type": "Image", "border": {"left": 1, "top": 2, "right": 3, "bottom": 4},
       "raycastTarget": false},
      {"type": "Button", "pressedColor": [0.5, 0.5, 0.5], "navigation": "none"},
      {"type": "Slider", "interactable": false, "fillColor": [0, 1, 0]}]}]})"}});
    loadNow("Fields");
    ASSERT_FALSE(engine().takeLoadError());
    eng::GameObject* go = engine().find("C");
    ASSERT_NE(go, nullptr);
    const auto* text = go->getComponent<eng::Text>();
    EXPECT_EQ(text->font, "fonts/a.ttf");
    EXPECT_EQ(text->fontSize, 30);
    EXPECT_EQ(text->alignment, eng::TextAnchor::LowerRight);
    EXPECT_FALSE(text->wrap);
    EXPECT_FALSE(text->raycastTarget);
    const auto* image = go->getComponent<eng::Image>();
    EXPECT_FLOAT_EQ(image->border.bottom, 4);
    EXPECT_TRUE(image->border.any());
    // The scene gives three colour components; the missing alpha is read as 1. tint is asked for
    // the pressed state, which ties the field to the state it colours.
    EXPECT_EQ(go->getComponent<eng::Button>()->tint(eng::SelectionState::Pressed),
              (eng::Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_FALSE(go->getComponent<eng::Slider>()->canBeMoved());
    EXPECT_EQ(go->getComponent<eng::Button>()->navigation, eng::Navigation::None);
    EXPECT_EQ(go->getComponent<eng::Canvas>()->uiScaleMode, eng::ScaleMode::ScaleWithScreenSize);

    // Writes one field through the component's type info and returns the JSON text. Strings
    // therefore keep their quotes, and an object's keys come out alphabetically (bottom, left,
    // right, top), not in the order of the scene file.
    auto written = [](const eng::Component& c, const std::string& field) {
        return c.typeInfo()->field(field)->write(&c).dump();
    };
    EXPECT_EQ(written(*text, "alignment"), "\"lowerRight\"");
    EXPECT_EQ(written(*go->getComponent<eng::Canvas>(), "uiScaleMode"), "\"scaleWithScreenSize\"");
    EXPECT_EQ(written(*image, "border"), R"({"bottom":4.0,"left":1.0,"right":3.0,"top":2.0})");
}

// Each scene has exactly one bad value, and the load error must hold three things: the scene's
// path, a JSON pointer to the value, and what was expected there.
TEST_F(UiLayoutTest, BadLayoutValuesNameTheFileAndPlace) {
    struct Case {
        const char* json;
        const char* pointer;
        const char* expected;
    };
    // The cases are an unknown enum name, a number where a name belongs, a vector with one
    // component too many, and an unknown key inside a nested object. In the last one the pointer
    // ends at the key itself, not at the border that holds it.
    const Case cases[] = {
        {R"({"objects": [{"name": "C", "components": [{"type": "Canvas",
            "uiScaleMode": "stretch"}]}]})",
         "/objects/0/components/0/uiScaleMode", "one of \"constantPixelSize\""},
        {R"({"objects": [{"name": "C", "components": [{"type": "Text",
            "alignment": 3}]}]})",
         "/objects/0/components/0/alignment", "\"middleCenter\""},
        {R"({"objects": [{"name": "C", "components": [{"type": "RectTransform",
            "anchorMin": [0, 0, 0]}]}]})",
         "/objects/0/components/0/anchorMin", "a vector [x, y]"},
        {R"({"objects": [{"name": "C", "components": [{"type": "Image",
            "border": {"middle": 2}}]}]})",
         "/objects/0/components/0/border/middle", "unknown field \"middle\""},
    };
    std::vector<std::pair<std::string, std::string>> scenes;
    for (const Case& c : cases) {
        // The size is read before the element is added, so the scenes are named Bad0, Bad1 and so
        // on, and scenes[i] belongs to cases[i]. The loop below depends on that pairing.
        scenes.emplace_back("Bad" + std::to_string(scenes.size()), c.json);
    }
    writeBuild(scenes);
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        const std::string& name = scenes[i].first;
        loadNow(name);
        auto error = engine().takeLoadError();
        // Has to be an ASSERT: the checks after it dereference the error, which is empty if the
        // scene loaded.
        ASSERT_TRUE(error) << name << " loaded";
        EXPECT_TRUE(contains(*error, scenePath(name))) << *error;
        EXPECT_TRUE(contains(*error, cases[i].pointer)) << *error;
        EXPECT_TRUE(contains(*error, cases[i].expected)) << *error;
    }
}

// A menu: two buttons in a column, one beside them, a slider, a decoration over the
// second button that lets presses through, and a panel that can cover the first button.
const char* kMenu = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
     {"name": "Play", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
         "anchoredPosition": [100, 100], "sizeDelta": [200, 50]},
        {"type": "Image"}, {"type": "Button"}],
      "children": [{"name": "Label", "components": [{"type": "Text", "text": "Play"}]}]},
     {"name": "Quit", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
         "anchoredPosition": [100, 200], "sizeDelta": [200, 50]},
        {"type": "Image"}, {"type": "Button"}]},
     {"name": "Shop", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
         "anchoredPosition": [400, 110], "sizeDelta": [200, 50]},
        {"type": "Image"}, {"type": "Button"}]},
     {"name": "Volume", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
         "anchoredPosition": [100, 300], "sizeDelta": [220, 20]},
        {"type": "Slider", "minValue": 0, "maxValue": 1, "value": 0.5}]},
     {"name": "Glow", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
         "anchoredPosition": [90, 190], "sizeDelta": [220, 70]},
        {"type": "Image", "color": [1, 1, 1, 0.2], "raycastTarget": false}]},
     {"name": "Panel", "active": false, "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
         "anchoredPosition": [50, 50], "sizeDelta": [300, 120]},
        {"type": "Image", "color": [0, 0, 0, 0.8]}]}]}
]})";

// Feeds points and commands straight into a UiEventSystem, with no input device or frame loop. The
// event system works on the layout it was last given, so a test that shows, hides or moves
// something calls relayout() before it sends the next event.
class UiEventsTest : public enginetest::EngineTest {
protected:
    // The base SetUp comes first, as the engine is needed to write and load the scene. The
    // listeners capture name by value; it points at a string literal, so it stays valid after the
    // loop.
    void SetUp() override {
        EngineTest::SetUp();
        writeBuild({{"Menu", kMenu}});
        loadNow("Menu");
        ASSERT_FALSE(engine().takeLoadError());
        for (const char* name : {"Play", "Quit", "Shop"}) {
            engine()
                .findByPath(std::string("Canvas/") + name)
                ->getComponent<eng::Button>()
                ->onClick.addListener([this, name] { clicks.push_back(name); });
        }
        relayout();
    }
    // Uses one fixed screen size, at which the pixel positions in the tests equal the numbers in
    // kMenu: Play covers 100..300 x 100..150.
    void relayout() { events.layout(engine(), {800, 600}); }
    // Also finds inactive objects, which lets a test switch on the Panel that starts hidden.
    eng::GameObject* at(const std::string& name) { return engine().findByPath("Canvas/" + name); }
    // A whole click at one point, in the order a mouse produces it. Tests about dragging or
    // releasing elsewhere send the three events themselves.
    void clickAt(eng::Vec2 p) {
        events.pointerMoved(p);
        events.pointerPressed(p);
        events.pointerReleased(p);
    }
    std::string focusName() const {
        return events.focused() ? events.focused()->name() : std::string("none");
    }

    eng::UiEventSystem events;
    // Names of the buttons in the order their onClick fired; a double or stray click shows up as
    // an extra entry.
    std::vector<std::string> clicks;
};

TEST_F(UiEventsTest, APressGoesToTheTopmostSelectableAndNotThroughAPanel) {
    const eng::Vec2 play{150, 125}, panelOnly{60, 60}, empty{700, 500};
    EXPECT_EQ(events.pick(play), at("Play"));
    // The point is on the Label, which has no RectTransform and so fills the button. The hit on
    // the text is passed up to the Button on its parent.
    EXPECT_EQ(events.pick({120, 110}), at("Play")) << "the label belongs to its button";
    EXPECT_EQ(events.pick(empty), nullptr);
    // Glow covers 90..310 x 190..260 and comes after Quit, so it would take this press if its
    // raycastTarget were not false.
    EXPECT_EQ(events.pick({150, 225}), at("Quit")) << "a decoration that is no target";

    at("Panel")->setActive(true);
    relayout();
    // Panel covers 50..350 x 50..170 and has an Image but nothing selectable. It is still the
    // topmost hit, and the search ends there instead of going on to Play underneath.
    EXPECT_EQ(events.pick(play), nullptr) << "the open panel covers the button";
    EXPECT_EQ(events.pick(panelOnly), nullptr);
    clickAt(play);
    EXPECT_TRUE(clicks.empty()) << "a press behind the panel does nothing";
    EXPECT_EQ(events.pick({150, 225}), at("Quit")) << "outside the panel buttons still work";

    at("Panel")->setActive(false);
    at("Play")->getComponent<eng::Button>()->interactable = false;
    relayout();
    EXPECT_EQ(events.pick(play), nullptr) << "a disabled button takes no press";
    EXPECT_EQ(events.state(*at("Play")), eng::SelectionState::Disabled);
}

TEST_F(UiEventsTest, AClickOnTheSeamOfTwoAdjacentButtonsPressesExactlyOne) {
    // Shop is moved flush against Play (100..300 x 100..150): to its left, or above it.
    // A rectangle holds its left and top edges but not its right and bottom ones, so the
    // seam belongs to Play, although Shop is drawn over it.
    struct Case {
        const char* where;
        eng::Vec2 shopAt, shopSize, seam, justInsideShop;
    };
    // Left of Play, Shop covers 0..100 x 100..150, so x = 100 is just outside it and is Play's
    // first column. Above Play it covers 100..300 x 50..100, and the same holds for y = 100. If
    // right and bottom edges counted as inside, Shop, drawn later, would win both seams. The
    // second point, half a pixel back, shows that there is no gap either.
    const Case cases[] = {
        {"left of Play", {0, 100}, {100, 50}, {100, 125}, {99.5f, 125}},
        {"above Play", {100, 50}, {200, 50}, {150, 100}, {150, 99.5f}},
    };
    auto* shop = at("Shop")->getComponent<eng::RectTransform>();
    for (const Case& c : cases) {
        shop->anchoredPosition = c.shopAt;
        shop->sizeDelta = c.shopSize;
        relayout();
        clicks.clear();
        clickAt(c.seam);
        EXPECT_EQ(clicks, (std::vector<std::string>{"Play"})) << c.where;
        clicks.clear();
        clickAt(c.justInsideShop);
        EXPECT_EQ(clicks, (std::vector<std::string>{"Shop"})) << c.where;
    }
}

TEST_F(UiEventsTest, AClickFiresOnReleaseInsideTheButtonThatWasPressed) {
    const eng::Vec2 play{150, 125}, quit{150, 225}, outside{700, 500};
    events.pointerMoved(play);
    EXPECT_EQ(events.state(*at("Play")), eng::SelectionState::Highlighted);
    events.pointerPressed(play);
    EXPECT_EQ(events.state(*at("Play")), eng::SelectionState::Pressed);
    EXPECT_TRUE(clicks.empty()) << "nothing fires on the press";
    events.pointerReleased(play);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Play"}));

    clicks.clear();
    // Two ways to abandon a press. The first drags off and releases over nothing; the second
    // releases on Quit without any move in between, so the release has to judge by its own point
    // and not by the last hover.
    events.pointerPressed(play);
    events.pointerMoved(outside);
    EXPECT_EQ(events.state(*at("Play")), eng::SelectionState::Normal)
        << "dragged off, the button shows unpressed";
    events.pointerReleased(outside);
    events.pointerPressed(play);
    events.pointerReleased(quit);
    EXPECT_TRUE(clicks.empty()) << "a release outside, or on another button, does not click";
    EXPECT_EQ(events.pressed(), nullptr);
}

TEST_F(UiEventsTest, DraggingTheSliderSetsItsValueAlongTheTrack) {
    auto* slider = at("Volume")->getComponent<eng::Slider>();
    std::vector<float> seen;
    // Reads the value inside the callback, which shows that the slider is already updated when its
    // listeners run.
    slider->onValueChanged.addListener([&] { seen.push_back(slider->value); });
    // Track 100..320, handle 20 wide: the handle's centre runs from 110 to 310.
    events.pointerPressed({110, 310});
    EXPECT_FLOAT_EQ(slider->value, 0);
    // The value is the centre's share of its run: (260 - 110) / 200 = 0.75. The press at 110 has
    // already moved it from 0.5 to 0, so a press sets the value without waiting for a drag.
    events.pointerMoved({260, 310});
    EXPECT_FLOAT_EQ(slider->value, 0.75f);
    events.pointerMoved({900, 900});
    EXPECT_FLOAT_EQ(slider->value, 1) << "a drag keeps going past the track and clamps";
    events.pointerReleased({900, 900});
    events.pointerMoved({110, 310});
    EXPECT_FLOAT_EQ(slider->value, 1) << "after the release moving does nothing";
    // Three changes, three calls: the release and the move after it report nothing.
    EXPECT_EQ(seen, (std::vector<float>{0, 0.75f, 1}));
}

TEST_F(UiEventsTest, NavigationMovesAVisibleFocusAndSubmitClicks) {
    using eng::NavCommand;
    EXPECT_EQ(focusName(), "none");
    events.navigate(NavCommand::Down);
    EXPECT_EQ(focusName(), "Play") << "the first command focuses the first selectable";
    EXPECT_EQ(events.state(*at("Play")), eng::SelectionState::Highlighted);

    struct Step {
        NavCommand command;
        const char* focus;
    };
    // Up, Down, Left and Right go by position and stop at the edge: Down on Volume stays there.
    // Down from Play reaches Quit, not Shop, although Shop's centre is also 10 pixels lower. Next
    // and Previous go by scene order (Play, Quit, Shop, Volume) and wrap. The last step has to
    // leave the focus on Volume, because the slider checks below start from it.
    const Step steps[] = {
        {NavCommand::Down, "Quit"},   {NavCommand::Down, "Volume"},
        {NavCommand::Down, "Volume"}, {NavCommand::Up, "Quit"},
        {NavCommand::Up, "Play"},     {NavCommand::Right, "Shop"},
        {NavCommand::Left, "Play"},   {NavCommand::Next, "Quit"},
        {NavCommand::Next, "Shop"},   {NavCommand::Next, "Volume"},
        {NavCommand::Next, "Play"},   {NavCommand::Previous, "Volume"},
    };
    for (const Step& s : steps) {
        events.navigate(s.command);
        EXPECT_EQ(focusName(), s.focus) << "after command " << static_cast<int>(s.command);
    }
    auto* slider = at("Volume")->getComponent<eng::Slider>();
    // On a slider, Right changes the value instead of moving the focus: 0.5 becomes 0.6, a tenth
    // of the 0..1 range. Up still leaves the slider, and that brings submit to Quit.
    events.navigate(NavCommand::Right);
    EXPECT_NEAR(slider->value, 0.6f, 1e-5f) << "left/right move a focused slider";
    EXPECT_EQ(focusName(), "Volume");
    events.navigate(NavCommand::Up);
    events.submit();
    EXPECT_EQ(clicks, (std::vector<std::string>{"Quit"}));
}

TEST_F(UiEventsTest, NextAndPreviousWrapAroundAnyNumberOfSelectables) {
    // Three selectables once the slider is hidden: from the first, "previous" is the last.
    using eng::NavCommand;
    // Three is a telling count. An unsigned 64-bit index stepped below 0 and reduced by the count
    // gives 3 for four entries, correctly the last, but 0 for three entries, which is the first
    // again.
    at("Volume")->setActive(false);
    relayout();
    events.navigate(NavCommand::Next);
    ASSERT_EQ(focusName(), "Play");
    const std::pair<NavCommand, const char*> steps[] = {
        {NavCommand::Previous, "Shop"}, {NavCommand::Previous, "Quit"},
        {NavCommand::Previous, "Play"}, {NavCommand::Previous, "Shop"},
        {NavCommand::Next, "Play"},
    };
    for (const auto& [command, focus] : steps) {
        events.navigate(command);
        EXPECT_EQ(focusName(), focus) << "after command " << static_cast<int>(command);
    }
}

TEST_F(UiEventsTest, NavigationSkipsWhatAPanelCoversAndLeavesHiddenFocus) {
    using eng::NavCommand;
    events.navigate(NavCommand::Next);
    ASSERT_EQ(focusName(), "Play");
    at("Panel")->setActive(true);
    relayout();
    // Play still has the focus from before the panel opened, so submit has to test whether its
    // target can be reached and not just whether one is set.
    events.submit();
    EXPECT_TRUE(clicks.empty()) << "a covered button cannot be submitted";
    events.navigate(NavCommand::Next);
    EXPECT_EQ(focusName(), "Quit") << "a lost focus moves to the first reachable selectable";
    // Three selectables are left, so four steps go all the way round and one further: Shop,
    // Volume, Quit, Shop.
    for (int i = 0; i < 4; ++i) {
        events.navigate(NavCommand::Next);
        EXPECT_NE(focusName(), "Play") << "the covered button is never focused";
    }
    // The focus is on Shop at this moment, so the first Next also covers leaving a button that has
    // just dropped out of navigation. There is no relayout here: the field is expected to count at
    // once.
    at("Shop")->getComponent<eng::Button>()->navigation = eng::Navigation::None;
    for (int i = 0; i < 4; ++i) {
        events.navigate(NavCommand::Next);
        EXPECT_NE(focusName(), "Shop") << "a button out of navigation is never focused";
    }
    EXPECT_EQ(events.pick({500, 135}), at("Shop")) << "but the pointer still presses it";
    // With Quit, Shop and Volume hidden, Play is the only active selectable, and the panel still
    // covers it. The command must then leave the focus empty rather than fall back to a covered
    // button.
    events.clearFocus();
    at("Quit")->setActive(false);
    at("Shop")->setActive(false);
    at("Volume")->setActive(false);
    relayout();
    events.navigate(NavCommand::Down);
    EXPECT_EQ(focusName(), "none") << "with nothing reachable there is no focus";
}

} // namespace
