// The renderer draws a known scene (tests/fixtures/render/scenes/Known.json): a camera
// looking at a grey ground from above and behind, an unlit red box in the middle, a flat
// green box floating to the right under a light that shines straight down, and a sky
// gradient. Regions are fractions of the picture, from its top-left corner.
#include "engine/render/Light.h"
#include "engine/render/Render.h"
#include "tests/support/WindowTestSupport.h"

namespace {

using windowtest::Rgb;

struct Region {
    const char* name;
    float x0, y0, x1, y1;
};
constexpr Region kBoxCentre{"red box centre", 0.47f, 0.47f, 0.53f, 0.57f};
constexpr Region kSkyTop{"sky at the top", 0.3f, 0.01f, 0.7f, 0.08f};
constexpr Region kShadow{"shadow under the floating box", 0.72f, 0.59f, 0.76f, 0.62f};
constexpr Region kLitGround{"lit ground left of the box", 0.15f, 0.6f, 0.3f, 0.7f};

Rgb at(const windowtest::Picture& p, const Region& r) {
    return p.mean(r.x0, r.y0, r.x1, r.y1);
}

class RendererTest : public windowtest::WindowTest {
protected:
    void SetUp() override { open("render", "Known"); }
};

TEST_F(RendererTest, KnownSceneShowsTheBoxTheSkyAndTheShadow) {
    auto pic = shoot();
    ASSERT_EQ(pic.width, 320);
    ASSERT_EQ(pic.height, 240);

    Rgb box = at(pic, kBoxCentre);
    EXPECT_GT(box.r, 0.95f) << kBoxCentre.name;
    EXPECT_LT(box.g, 0.05f) << kBoxCentre.name;
    EXPECT_LT(box.b, 0.05f) << kBoxCentre.name;

    // Between the authored top colour (0.1, 0.3, 0.9) and the horizon (0.6, 0.75, 0.95).
    Rgb sky = at(pic, kSkyTop);
    EXPECT_GT(sky.b, 0.85f) << kSkyTop.name;
    EXPECT_LT(sky.r, 0.45f) << kSkyTop.name;
    EXPECT_GT(sky.b - sky.r, 0.4f) << kSkyTop.name;

    // Lit: 0.8 x (0.3 ambient + 0.7 light) = 0.8; in the shadow only the ambient: 0.24.
    Rgb lit = at(pic, kLitGround);
    Rgb shadow = at(pic, kShadow);
    EXPECT_NEAR(lit.luminance(), 0.8f, 0.06f) << kLitGround.name;
    EXPECT_NEAR(shadow.luminance(), 0.24f, 0.06f) << kShadow.name;
}

TEST_F(RendererTest, ShadowFollowsTheLightsSetting) {
    struct Case {
        const char* shadows;
        float strength;
        float expected; // luminance in the shadow region
    };
    for (Case c : {Case{"none", 1, 0.8f}, Case{"soft", 1, 0.24f}, Case{"hard", 0.5f, 0.52f}}) {
        auto* light = object("Sun").getComponent<eng::Light>();
        light->shadows = c.shadows;
        light->shadowStrength = c.strength;
        engine->runFrame();
        EXPECT_NEAR(at(shoot(), kShadow).luminance(), c.expected, 0.06f)
            << "shadows " << c.shadows << " strength " << c.strength;
    }
}

TEST_F(RendererTest, OnlyActiveObjectsWithEnabledRenderersAreDrawn) {
    auto& box = object("RedBox");
    auto* renderer = box.getComponent<eng::MeshRenderer>();
    struct Case {
        const char* what;
        bool active, enabled, red;
    };
    for (Case c : {Case{"inactive", false, true, false}, Case{"renderer off", true, false, false},
                   Case{"both on", true, true, true}}) {
        box.setActive(c.active);
        renderer->setEnabled(c.enabled);
        engine->runFrame();
        Rgb centre = at(shoot(), kBoxCentre);
        EXPECT_EQ(centre.r > 0.95f && centre.g < 0.05f, c.red) << c.what;
    }
}

TEST_F(RendererTest, MaterialColourAndShaderChangeThePicture) {
    auto& material = object("RedBox").getComponent<eng::MeshRenderer>()->material();
    material.color = {0, 0, 1, 1};
    engine->runFrame();
    Rgb blue = at(shoot(), kBoxCentre);
    EXPECT_GT(blue.b, 0.95f);
    EXPECT_LT(blue.r, 0.05f);
    // Lit: the box's front faces the camera, away from a light straight above: ambient only.
    material.shader = "standard";
    engine->runFrame();
    Rgb lit = at(shoot(), kBoxCentre);
    EXPECT_NEAR(lit.b, 0.3f, 0.05f);
}

} // namespace
