// A UI Image shows what a camera drew into a render texture (the minimap's way): the
// "Eye" camera looks at the known scene's red box from the front, over its own blue clear
// colour with the grey ground below, into a render texture; an Image in the top-left
// corner of the screen shows that texture. Regions are screen pixels from the top left.
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UI.h"
#include "frontend/gl/Gl.h"
#include "frontend/ui/UiPlugins.h"
#include "tests/support/WindowTestSupport.h"

namespace {

using windowtest::Rgb;

constexpr float kLeft = 20, kTop = 20, kSize = 120; // the Image's rectangle

class RenderTextureImageTest : public windowtest::WindowTest {
protected:
    void SetUp() override {
        open("render", "Known");
        texture = eng::RenderTexture::create(128, 128, 16, "eye");
        eye = &eyeInto(texture);

        auto& canvas = engine->createObject("Canvas");
        canvas.addComponent<eng::Canvas>();
        auto& view = engine->createObject("View", &canvas);
        auto& rt = view.addComponent<eng::RectTransform>();
        rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
        rt.anchoredPosition = {kLeft, kTop};
        rt.sizeDelta = {kSize, kSize};
        image = &view.addComponent<eng::Image>();
        image->texture = texture;

        for (auto& plugin : frontend::makeUiPlugins(*engine, lookup())) {
            window->addPlugin(std::move(plugin));
        }
        engine->runFrame();
    }
    frontend::RenderTextureLookup lookup() {
        return [w = window.get()](const eng::RenderTexture& t) {
            return w->renderer().colorTexture(t);
        };
    }
    // The mean colour of a region of the Image given in its own fractions (left, top,
    // right, bottom).
    static Rgb inImage(const windowtest::Picture& p, float x0, float y0, float x1, float y1) {
        auto fx = [&](float f) { return (kLeft + f * kSize) / static_cast<float>(p.width); };
        auto fy = [&](float f) { return (kTop + f * kSize) / static_cast<float>(p.height); };
        return p.mean(fx(x0), fy(y0), fx(x1), fy(y1));
    }
    static bool red(Rgb c) { return c.r > 0.9f && c.g < 0.1f && c.b < 0.1f; }
    static bool blue(Rgb c) { return c.b > 0.9f && c.r < 0.1f && c.g < 0.1f; }

    // The picture the camera drew, shown by the UI renderer in its rectangle only.
    static void expectTheImageShowsThePicture(const windowtest::Picture& pic,
                                              const std::string& png) {

        Rgb centre = inImage(pic, 0.46f, 0.46f, 0.54f, 0.54f);
        EXPECT_TRUE(red(centre)) << "the red box in the middle of the Image: (" << centre.r << ", "
                                 << centre.g << ", " << centre.b << ") in " << png;
        EXPECT_TRUE(blue(inImage(pic, 0.05f, 0.05f, 0.95f, 0.2f)))
            << "the eye's clear colour along the top: the picture is the right way up";
        Rgb ground = inImage(pic, 0.05f, 0.88f, 0.95f, 0.97f);
        EXPECT_LT(ground.b - ground.r, 0.1f) << "the grey ground along the bottom";
        EXPECT_GT(ground.luminance(), 0.15f) << "the grey ground along the bottom";

        // Outside the rectangle the main camera's view: its sky above, the ground beside.
        float w = static_cast<float>(pic.width), h = static_cast<float>(pic.height);
        Rgb right =
            pic.mean((kLeft + kSize + 4) / w, kTop / h, (kLeft + kSize + 20) / w, (kTop + 30) / h);
        EXPECT_FALSE(blue(right)) << "right of the Image";
        EXPECT_FALSE(red(right)) << "right of the Image";
        Rgb below = pic.mean(kLeft / w, (kTop + kSize + 4) / h, (kLeft + kSize) / w,
                             (kTop + kSize + 14) / h);
        EXPECT_FALSE(blue(below)) << "below the Image";
        EXPECT_FALSE(red(inImage(pic, 0.46f, 1.1f, 0.54f, 1.2f))) << "below the Image's middle";
        EXPECT_TRUE(red(pic.mean(0.47f, 0.47f, 0.53f, 0.57f)))
            << "the main camera still sees the box in the middle of the screen";
    }

    eng::RenderTextureRef texture;
    eng::Camera* eye = nullptr;
    eng::Image* image = nullptr;
};

TEST_F(RenderTextureImageTest, TheImageShowsTheCamerasPictureInItsRectangleOnly) {
    // A copy next to the test binary for a person to look at.
    std::string png = std::string(HAULER_RENDER_SNAPSHOT_DIR) + "/render_texture_image.png";
    ASSERT_TRUE(window->writePng(png, 1));
    expectTheImageShowsThePicture(windowtest::Picture::load(png), png);
}

// The same through an OpenGL ES 3.0 context (the browser's WebGL2): render texture, UI
// renderer, text atlas and screenshot framebuffers on the shared path, with no GL error.
class RenderTextureImageOnEsTest : public RenderTextureImageTest {
protected:
    void SetUp() override {
        es = true;
        RenderTextureImageTest::SetUp();
    }
};

TEST_F(RenderTextureImageOnEsTest, TheImageShowsTheCamerasPictureAsOnDesktopGl) {
    std::string png = std::string(HAULER_RENDER_SNAPSHOT_DIR) + "/render_texture_image_es.png";
    ASSERT_TRUE(window->writePng(png, 1));
    expectTheImageShowsThePicture(windowtest::Picture::load(png), png);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(RenderTextureImageTest, WithoutAPictureTheImageIsAPlainRectangleOfItsColour) {
    struct Case {
        const char* what;
        bool drawn; // the Image shows the eye's texture, not one no camera draws into
        bool known; // the UI can look the picture up
    };
    for (Case c : {Case{"no camera draws into it", false, true},
                   Case{"the UI cannot look it up", true, false}}) {
        image->texture = c.drawn ? texture : eng::RenderTexture::create(64, 64, 16, "empty");
        image->color = {0, 1, 0, 1};
        if (!c.known) {
            window->detach();
            window->attach(*engine);
            for (auto& plugin : frontend::makeUiPlugins(*engine)) {
                window->addPlugin(std::move(plugin));
            }
        }
        engine->runFrame();
        Rgb seen = inImage(shoot(), 0.1f, 0.1f, 0.9f, 0.9f);
        EXPECT_GT(seen.g, 0.95f) << c.what;
        EXPECT_LT(seen.r + seen.b, 0.05f) << c.what;
    }
}

} // namespace
