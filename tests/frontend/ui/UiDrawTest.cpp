// The screen UI as drawn with OpenGL: images with tints and nine-slice borders,
// text, sliders, the focus outline and the immediate GUI pass on top, read back
// pixel by pixel in named regions.
#include "engine/ui/Gui.h"
#include "engine/ui/UiEventSystem.h"
#include "frontend/ui/UiRenderer.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/frontend/ui/GlTestWindow.h"

#include <stb_image_write.h>

namespace {

// Draws through the immediate GUI pass: a green square, a label and a texture.
class GuiSquare : public eng::Component {
public:
    eng::TextureRef picture;
    void onGui() override {
        // The square spans x 450 to 550 and y 250 to 350, so its top-left quarter covers Panel's
        // bottom-right corner and the rest lies beside it, which lets the test check both.
        eng::Gui::drawRect({450, 250, 100, 100}, {0, 1, 0, 1});
        eng::GuiStyle style;
        style.fontSize = 20;
        eng::Gui::label({150, 330, 140, 30}, "GUI label", style);
        // The 30-pixel sprite is drawn at twice its size, so its 10-pixel frame becomes 20 pixels
        // wide.
        eng::Gui::drawTexture({560, 370, 60, 60}, picture);
    }
};

// Where both anchors and the pivot are [0, 0], anchoredPosition is the element's top-left corner
// in pixels, so the regions checked below can be read off this scene. Siblings are listed back to
// front: Background comes first and lies under the others.
const char* kScreen = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Background", "components": [{"type": "Image", "color": [0.1, 0.1, 0.1]}]},
    {"name": "Play", "components": [
       {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
        "anchoredPosition": [40, 40], "sizeDelta": [200, 60]},
       {"type": "Image", "color": [1, 0, 0]}, {"type": "Button"}],
     "children": [{"name": "Label", "components": [{"type": "Text", "text": "Play",
        "fontSize": 32, "color": [1, 1, 1], "alignment": "middleCenter"}]}]},
    {"name": "Frame", "components": [
       {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
        "anchoredPosition": [300, 40], "sizeDelta": [200, 100]},
       {"type": "Image", "sprite": "textures/frame.png",
        "border": {"left": 10, "top": 10, "right": 10, "bottom": 10}}]},
    {"name": "Volume", "components": [
       {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
        "anchoredPosition": [40, 200], "sizeDelta": [240, 30]},
       {"type": "Slider", "value": 0.5}]},
    {"name": "Hidden", "active": false, "components": [
       {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
        "anchoredPosition": [40, 300], "sizeDelta": [100, 100]},
       {"type": "Image", "color": [1, 0, 1]}]},
    {"name": "Panel", "components": [
       {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
        "anchoredPosition": [300, 200], "sizeDelta": [200, 100]},
       {"type": "Image", "color": [0, 0, 1]}]},
    {"name": "Caption", "components": [
       {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
        "anchoredPosition": [40, 420], "sizeDelta": [560, 40]},
       {"type": "Text", "text": "Deliver the cargo before sunset", "fontSize": 24,
        "color": [1, 1, 1]}]}]}
]})";

// A 30 x 30 sprite: a 10-pixel green frame around a yellow centre.
void writeFrameSprite(const std::filesystem::path& file) {
    std::filesystem::create_directories(file.parent_path());
    std::vector<unsigned char> px(30 * 30 * 4);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 30; ++x) {
            // Columns and rows 0 to 9 and 20 to 29 are frame, 10 to 19 centre. The width matches
            // the border given for Frame in kScreen and must change with it.
            bool edge = x < 10 || x >= 20 || y < 10 || y >= 20;
            unsigned char* p = &px[static_cast<std::size_t>((y * 30 + x) * 4)];
            p[0] = edge ? 0 : 255;
            p[1] = 255;
            p[2] = 0;
            p[3] = 255;
        }
    }
    stbi_write_png(file.string().c_str(), 30, 30, 4, px.data(), 30 * 4);
}

// The box around every pixel brighter than `level` in a region.
eng::Rect brightBox(const uitest::GlTestWindow& w, eng::Rect r, int level) {
    // The minimums start above any window coordinate and the maximums below, so the first match
    // sets all four, and x1 stays -1 when nothing matches.
    int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y) {
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
            uitest::Rgb p = w.at(x, y);
            // All three channels must pass, which finds white text but skips the red button, the
            // focus outline (blue 38) and the green and yellow sprite.
            if (p.r > level && p.g > level && p.b > level) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
        }
    }
    if (x1 < 0) {
        return {};
    }
    // Both ends are inclusive, hence the + 1: bright columns 5 to 7 give a width of 3.
    return {static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0 + 1),
            static_cast<float>(y1 - y0 + 1)};
}

class UiDrawTest : public enginetest::EngineTest {};

TEST_F(UiDrawTest, DrawsTheLaidOutUiInNamedRegions) {
    uitest::GlTestWindow window(640, 480);
    ASSERT_TRUE(window.ok());
    writeFrameSprite(dir() / "textures/frame.png");
    writeBuild({{"Screen", kScreen}});
    loadNow("Screen");
    ASSERT_FALSE(engine().takeLoadError());
    engine().find("Canvas")->addComponent<GuiSquare>().picture =
        eng::loadTexture(dir(), "textures/frame.png");
    engine().runFrame();

    eng::UiEventSystem events;
    // The window size fixes the rectangles that navigation and the renderer then work with, so
    // layout comes first.
    events.layout(engine(), {640, 480});
    events.navigate(eng::NavCommand::Next); // keyboard focus on Play
    frontend::UiRenderer renderer(dir());
    window.clear(1, 1, 1);
    renderer.draw(engine(), events, 640, 480);
    window.readBack();
    window.savePng("ui_draw.png");

    // A colour of 0.1 is 25.5 of 255, rounded to 26.
    window.expectRegion("background", {560, 10, 60, 20}, {26, 26, 26});
    // Hidden's own rectangle: if it were drawn, magenta would show here.
    window.expectRegion("inactive image is not drawn", {40, 300, 100, 100}, {26, 26, 26});
    // The focused button shows its highlighted tint (0.96) and a focus outline.
    window.expectRegion("red button (left of its label)", {44, 44, 40, 52}, {245, 0, 0});
    window.expectRegion("focus outline", {60, 38, 160, 2}, {255, 204, 38}, 2);
    int labelPixels = window.countBright({40, 40, 200, 60}, 200);
    EXPECT_GT(labelPixels, 150) << "the white label is on the button";
    eng::Rect label = brightBox(window, {40, 40, 200, 60}, 200);
    // Play's centre is 40 + 200 / 2 = 140 across and 40 + 60 / 2 = 70 down; the tolerances leave
    // room for the shapes of the letters.
    EXPECT_NEAR(label.x + label.width / 2, 140, 4) << "centred across";
    EXPECT_NEAR(label.y + label.height / 2, 70, 6) << "centred up and down";
    EXPECT_GT(label.height, 18) << "32-pixel capitals are tall";

    window.expectRegion("nine-slice corner", {302, 42, 6, 6}, {0, 255, 0});
    window.expectRegion("nine-slice top edge keeps its thickness", {320, 42, 160, 6}, {0, 255, 0});
    window.expectRegion("nine-slice left edge", {302, 60, 6, 60}, {0, 255, 0});
    // This check is the one that proves slicing: stretched whole, the 10-pixel border would grow
    // to 200 / 30 * 10, about 67 pixels across, and green would reach into this region, while the
    // edge checks above would still pass.
    window.expectRegion("nine-slice centre stretches", {314, 54, 172, 72}, {255, 255, 0});

    // Volume spans x 40 to 280, so 0.5 puts the handle around x 160. The three regions keep clear
    // of its edges.
    window.expectRegion("slider fill", {44, 204, 96, 22}, {89, 153, 242});
    window.expectRegion("slider handle at the half", {150, 204, 20, 22}, {255, 255, 255});
    window.expectRegion("slider track", {180, 204, 96, 22}, {64, 64, 64});

    window.expectRegion("panel", {304, 204, 140, 92}, {0, 0, 255});
    window.expectRegion("the GUI pass draws over the panel", {452, 252, 46, 46}, {0, 255, 0});
    window.expectRegion("the GUI pass beside it", {502, 252, 46, 96}, {0, 255, 0});
    EXPECT_GT(window.countBright({150, 330, 140, 30}, 200), 60) << "the GUI label";
    window.expectRegion("GUI texture edge", {562, 372, 12, 12}, {0, 255, 0});
    // The doubled centre runs from 580 to 600 across and 390 to 410 down; the margin avoids pixels
    // blended at the border.
    window.expectRegion("GUI texture middle", {586, 396, 8, 8}, {255, 255, 0});

    // Searches past the 560 x 40 box to catch text that spills out. The GUI texture's lower edge
    // reaches into this area, but its green has no blue and is not counted as bright.
    eng::Rect caption = brightBox(window, {40, 420, 600, 60}, 200);
    EXPECT_NEAR(caption.x, 41, 3) << "upper-left text starts at the left edge";
    EXPECT_LT(caption.y, 428) << "and at the top";
    EXPECT_GT(caption.width, 300) << "one line, not wrapped";
    EXPECT_LT(caption.height, 32);
}

TEST_F(UiDrawTest, ButtonTintsFollowTheStateAndTextWrapsInNarrowBoxes) {
    uitest::GlTestWindow window(320, 240);
    ASSERT_TRUE(window.ok());
    writeBuild({{"Tints", R"({"objects": [
      {"name": "Canvas", "components": [{"type": "Canvas", "uiScaleMode": "scaleWithScreenSize",
         "referenceResolution": [160, 120]}], "children": [
        {"name": "Go", "components": [
           {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
            "anchoredPosition": [10, 10], "sizeDelta": [60, 30]},
           {"type": "Image", "color": [1, 1, 1]},
           {"type": "Button", "pressedColor": [0.5, 0.5, 0.5], "disabledColor": [0.2, 0.2, 0.2]}]},
        {"name": "Note", "components": [
           {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
            "anchoredPosition": [90, 10], "sizeDelta": [50, 100]},
           {"type": "Text", "text": "one two three four", "fontSize": 10,
            "color": [1, 1, 1]}]}]}]})"}});
    loadNow("Tints");
    ASSERT_FALSE(engine().takeLoadError());
    eng::UiEventSystem events;
    events.layout(engine(), {320, 240});
    frontend::UiRenderer renderer(dir());
    // The canvas doubles everything: the button is at (20, 20) and 120 x 60 pixels.
    const eng::Rect inside{24, 24, 100, 50};
    // Plain function pointers suffice because the lambdas capture nothing; each gets what it
    // changes as an argument.
    struct Case {
        const char* state;
        void (*act)(eng::UiEventSystem&, eng::Engine&);
        int grey;
    };
    // The cases build on each other and must keep this order: the same event system carries the
    // hover into the press, and the last case ends the press before disabling. Tints are the
    // colour times 255, so 0.96 gives 245, 0.5 gives 128 and 0.2 gives 51.
    const Case cases[] = {
        {"normal", [](eng::UiEventSystem&, eng::Engine&) {}, 255},
        {"highlighted",
         [](eng::UiEventSystem& e, eng::Engine&) {
             e.pointerMoved({50, 50});
         },
         245},
        {"pressed",
         [](eng::UiEventSystem& e, eng::Engine&) {
             e.pointerPressed({50, 50});
         },
         128},
        {"disabled",
         [](eng::UiEventSystem& e, eng::Engine& en) {
             // The release lands outside the button, which ends at (140, 80).
             e.pointerReleased({300, 200});
             en.findByPath("Canvas/Go")->getComponent<eng::Button>()->interactable = false;
         },
         51},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        c.act(events, engine());
        window.clear(0, 0, 0);
        renderer.draw(engine(), events, 320, 240);
        window.readBack();
        window.expectRegion(c.state, inside, {c.grey, c.grey, c.grey}, 3);
    }
    window.savePng("ui_tints.png");
    // Doubled, Note's box is x 180 to 280. The search runs on to x 320, so a word that fails to
    // wrap would be found.
    eng::Rect note = brightBox(window, {180, 20, 140, 220}, 128);
    EXPECT_LE(note.x + note.width, 281) << "wrapped inside its 100-pixel box";
    EXPECT_GT(note.height, 30) << "on two lines (one is about 20 pixels high)";
}

} // namespace

// A turned element is drawn turned about its pivot, and its child turns with it: a
// 160 x 20 bar centred at (160, 120) turned a quarter clockwise stands upright, the
// child at its right end ends up at the bottom.
TEST_F(UiDrawTest, ARotationTurnsTheImageAndItsChildrenAboutThePivot) {
    uitest::GlTestWindow window(320, 240);
    ASSERT_TRUE(window.ok());
    // Unturned, End fills x 220 to 240 and y 110 to 130: its anchors hold it to the bar's right
    // side and stretch it to the full height. Its centre is 70 right of the pivot, and a quarter
    // clockwise with y downwards turns (70, 0) into (0, 70), so it lands at (160, 190).
    writeBuild({{"Turned", R"({"objects": [
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Bar", "components": [
           {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
            "anchoredPosition": [160, 120], "sizeDelta": [160, 20], "rotation": 90},
           {"type": "Image", "color": [1, 0, 0]}],
         "children": [{"name": "End", "components": [
           {"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 1], "pivot": [1, 0.5],
            "sizeDelta": [20, 0]},
           {"type": "Image", "color": [0, 0, 1]}]}]}]}]})"}});
    loadNow("Turned");
    ASSERT_FALSE(engine().takeLoadError());
    eng::UiEventSystem events;
    events.layout(engine(), {320, 240});
    frontend::UiRenderer renderer(dir());
    // The last two checks rely on this white to show that nothing was drawn there.
    window.clear(1, 1, 1);
    renderer.draw(engine(), events, 320, 240);
    window.readBack();
    window.savePng("ui_turned.png");

    // Upright, the bar covers x 150 to 170 and y 40 to 200; the region ends at y 130, short of
    // End, which begins at 180.
    window.expectRegion("the bar upright above the centre", {154, 50, 12, 80}, {255, 0, 0});
    window.expectRegion("its end at the bottom", {154, 184, 12, 12}, {0, 0, 255});
    window.expectRegion("where it lay unturned, to the left", {84, 114, 60, 12}, {255, 255, 255});
    window.expectRegion("and to the right", {176, 114, 60, 12}, {255, 255, 255});
}
