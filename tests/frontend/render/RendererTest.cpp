// The renderer draws a known scene (tests/fixtures/render/scenes/Known.json): a camera
// looking at a grey ground from above and behind, an unlit red box in the middle, a flat
// green box floating to the right under a light that shines straight down, and a sky
// gradient. Regions are fractions of the picture, from its top-left corner.
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Render.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTexture.h"
#include "frontend/gl/Gl.h"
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

bool isRedAt(const windowtest::Picture& p, const Region& r = kBoxCentre) {
    Rgb c = at(p, r);
    return c.r > 0.9f && c.g < 0.1f && c.b < 0.1f;
}

class RendererTest : public windowtest::WindowTest {
protected:
    void SetUp() override { open("render", "Known"); }
};

// The known scene's regions as the renderer must draw them, on any GL it serves.
void expectKnownScene(const windowtest::Picture& pic) {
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

TEST_F(RendererTest, KnownSceneShowsTheBoxTheSkyAndTheShadow) {
    EXPECT_EQ(frontend::gl::currentFlavour(), frontend::gl::Flavour::Desktop);
    expectKnownScene(shoot());
}

// The same scene through an OpenGL ES 3.0 context, what the browser build's WebGL2 offers:
// the same shaders behind the ES prologue, the same framebuffers and state.
class RendererOnEsTest : public windowtest::WindowTest {
protected:
    void SetUp() override {
        es = true;
        open("render", "Known");
    }
};

TEST_F(RendererOnEsTest, KnownSceneLooksAsOnDesktopGl) {
    EXPECT_EQ(frontend::gl::currentFlavour(), frontend::gl::Flavour::Es);
    expectKnownScene(shoot());
    // Shadows filtered both ways, and a hard shadow at half strength (0.8 x (0.3 + 0.7 x 0.5)).
    auto* light = object("Sun").getComponent<eng::Light>();
    light->shadows = eng::LightShadows::Hard;
    light->shadowStrength = 0.5f;
    engine->runFrame();
    EXPECT_NEAR(at(shoot(), kShadow).luminance(), 0.52f, 0.06f);
}

TEST_F(RendererTest, AMirrorIsLeftOutOfTheReflectionItsCameraDraws) {
    // The eye draws into a texture that the red box, made a mirror, shows: the eye's own
    // draw leaves the box out (it would sample the picture being drawn), the screen's
    // camera keeps it.
    auto texture = eng::RenderTexture::create(128, 128, 16, "eye");
    eyeInto(texture);
    auto drawn = [&] {
        engine->runFrame();
        return window->renderer().stats().objects;
    };
    const int both = drawn();
    auto& material = object("RedBox").getComponent<eng::MeshRenderer>()->material();
    material.shader = eng::MaterialShader::Mirror;
    material.setTexture("_ReflectionTex", texture);
    EXPECT_EQ(drawn(), both - 1) << "the eye leaves the mirror out, the screen draws it";
}

TEST_F(RendererTest, ShadowFollowsTheLightsSetting) {
    using eng::LightShadows;
    struct Case {
        LightShadows shadows;
        float strength;
        float expected; // luminance in the shadow region
    };
    for (Case c : {Case{LightShadows::None, 1, 0.8f}, Case{LightShadows::Soft, 1, 0.24f},
                   Case{LightShadows::Hard, 0.5f, 0.52f}}) {
        auto* light = object("Sun").getComponent<eng::Light>();
        light->shadows = c.shadows;
        light->shadowStrength = c.strength;
        engine->runFrame();
        EXPECT_NEAR(at(shoot(), kShadow).luminance(), c.expected, 0.06f)
            << "shadows " << static_cast<int>(c.shadows) << " strength " << c.strength;
    }
}

TEST_F(RendererTest, OnlyRenderersThatCastShadowsThrowThem) {
    // The fixture's ground casts none (a scene file's "castShadows": false) yet shows the
    // floating box's shadow; a box that casts none leaves the ground under it lit.
    auto* ground = object("Ground").getComponent<eng::MeshRenderer>();
    auto* caster = object("Caster").getComponent<eng::MeshRenderer>();
    EXPECT_FALSE(ground->castShadows);
    struct Case {
        bool groundCasts, boxCasts;
        float expected; // luminance in the shadow region
    };
    for (Case c : {Case{false, true, 0.24f}, Case{true, true, 0.24f}, Case{false, false, 0.8f},
                   Case{true, false, 0.8f}}) {
        ground->castShadows = c.groundCasts;
        caster->castShadows = c.boxCasts;
        engine->runFrame();
        EXPECT_NEAR(at(shoot(), kShadow).luminance(), c.expected, 0.06f)
            << "ground casts " << c.groundCasts << ", box casts " << c.boxCasts;
    }
}

TEST_F(RendererTest, ASmallViewDrawsWithoutShadows) {
    // The camera's picture in the bottom-left quarter of the 320 x 240 window, 160 x 120
    // pixels: a shadow there would be a few pixels, so none is drawn; the whole window
    // (the first case) keeps it.
    auto* camera = object("Main Camera").getComponent<eng::Camera>();
    struct Case {
        eng::Rect rect;
        Region shadow;
        float expected; // luminance where the floating box's shadow falls
    };
    // At exactly 256 pixels across a view still counts as small; one pixel more has shadows.
    const float edge = 256.0f / 320.0f, over = 257.0f / 320.0f;
    for (Case c : {Case{{0, 0, 1, 1}, kShadow, 0.24f},
                   Case{{0, 0, 0.5f, 0.5f}, {"quarter", 0.36f, 0.795f, 0.38f, 0.81f}, 0.8f},
                   Case{{0, 0, edge, edge}, {"256 wide", 0.58f, 0.675f, 0.6f, 0.69f}, 0.8f},
                   Case{{0, 0, over, over}, {"257 wide", 0.58f, 0.675f, 0.6f, 0.69f}, 0.24f}}) {
        camera->rect = c.rect;
        engine->runFrame();
        EXPECT_NEAR(at(shoot(), c.shadow).luminance(), c.expected, 0.06f) << c.shadow.name;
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
    material.shader = eng::MaterialShader::Standard;
    engine->runFrame();
    Rgb lit = at(shoot(), kBoxCentre);
    EXPECT_NEAR(lit.b, 0.3f, 0.05f);
}

} // namespace

namespace {

// Counts the will-render calls its object gets, with the camera that drew it.
class WillRenderProbe : public eng::Component {
public:
    void onWillRenderObject() override {
        eng::Camera* c = eng::Camera::current(gameObject().engine());
        seenBy.push_back(c ? c->gameObject().name() : "none");
    }
    std::vector<std::string> seenBy;
};

// A second camera ("Eye") looks at the red box from the front and draws into a render
// texture; a small quad in the middle of the main camera's view shows that texture through
// the "mirror" shader, which samples it where the quad lies on the screen: the middle of
// the eye's picture, the box.
class CameraFeaturesTest : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        texture = eng::RenderTexture::create(128, 128, 16, "eye");
        eye = &eyeInto(texture);
        eye->depth = -1; // before the main camera, which shows its picture

        auto& screen = engine->createObject("Screen");
        screen.transform().setParent(&object("Main Camera").transform(), false);
        screen.transform().setLocalPosition({0, 0, 2});
        screen.transform().setLocalScale({0.15f, 0.15f, 1});
        auto& r = screen.addComponent<eng::MeshRenderer>();
        r.mesh = eng::builtinMesh("quad");
        r.material().shader = eng::MaterialShader::Mirror;
        r.material().setTexture("_ReflectionTex", texture);
        probe = &object("RedBox").addComponent<WillRenderProbe>();
    }
    // The middle of the quad on screen (the main camera's picture).
    Rgb screenCentre() { return shoot().mean(0.49f, 0.49f, 0.51f, 0.51f); }

    eng::RenderTextureRef texture;
    eng::Camera* eye = nullptr;
    WillRenderProbe* probe = nullptr;
};

TEST_F(CameraFeaturesTest, RenderTextureTargetsFollowTheCullingMask) {
    engine->runFrame();
    Rgb seen = screenCentre();
    EXPECT_GT(seen.r, 0.9f) << "the eye camera sees the red box";
    EXPECT_LT(seen.b, 0.1f);

    object("RedBox").setLayer(4);
    eye->cullingMask = ~(1 << 4);
    engine->runFrame();
    seen = screenCentre();
    EXPECT_GT(seen.b, 0.9f) << "layer 4 left out: the eye's clear colour";
    EXPECT_LT(seen.r, 0.1f);
    EXPECT_TRUE(isRedAt(shoot(), {"box beside the quad", 0.44f, 0.55f, 0.47f, 0.6f}))
        << "the main camera still draws layer 4";
}

TEST_F(CameraFeaturesTest, AMirrorWithoutItsPictureShowsBlack) {
    // Its reflection gone (the texture destroyed) or not drawn into yet, a mirror is dark
    // glass, never a white patch.
    texture->destroy();
    engine->runFrame();
    Rgb seen = screenCentre();
    EXPECT_LT(seen.luminance(), 0.05f) << seen.r << " " << seen.g << " " << seen.b;
}

TEST_F(CameraFeaturesTest, WillRenderRunsForEachCameraThatDrawsTheObject) {
    engine->runFrame();
    EXPECT_EQ(probe->seenBy, (std::vector<std::string>{"Eye", "Main Camera"}));
    probe->seenBy.clear();
    eye->cullingMask = 0;
    engine->runFrame();
    EXPECT_EQ(probe->seenBy, (std::vector<std::string>{"Main Camera"}));
}

TEST_F(CameraFeaturesTest, ViewportRectAndDepthOrderPlaceACameraOnTheScreen) {
    eye->targetTexture = nullptr;
    eye->depth = 1;                 // after the main camera: on top
    eye->rect = {0, 0, 0.5f, 0.5f}; // the lower-left quarter
    engine->runFrame();
    auto pic = shoot();
    // Its upper left shows its clear colour above its own view of the ground.
    Rgb quarter = pic.mean(0.02f, 0.55f, 0.1f, 0.65f);
    EXPECT_GT(quarter.b - quarter.r, 0.5f) << "the eye's clear colour in its quarter";
    EXPECT_TRUE(isRedAt(pic, {"box through the eye", 0.2f, 0.7f, 0.3f, 0.8f}))
        << "the eye sees the box up close";
    EXPECT_GT(pic.mean(0.3f, 0.01f, 0.7f, 0.08f).b, 0.85f) << "the main camera's sky above";
    eye->depth = -1; // drawn first, then covered by the main camera
    engine->runFrame();
    quarter = shoot().mean(0.02f, 0.55f, 0.1f, 0.65f);
    EXPECT_LT(quarter.b - quarter.r, 0.1f) << "the main camera's ground";
}

TEST_F(CameraFeaturesTest, CustomProjectionIsUsed) {
    auto& main = *object("Main Camera").getComponent<eng::Camera>();
    // A much narrower lens: the red box fills the picture's middle band.
    main.setProjectionMatrix(eng::Mat4::perspective(15, 320.0f / 240.0f, 0.3f, 1000));
    engine->runFrame();
    constexpr Region band{"middle band", 0.3f, 0.4f, 0.7f, 0.6f};
    EXPECT_TRUE(isRedAt(shoot(), band));
    main.resetProjectionMatrix();
    engine->runFrame();
    EXPECT_FALSE(isRedAt(shoot(), band));
}

} // namespace

namespace {

// A textured quad across the middle of the view (tests/fixtures/render/textures/halves.png:
// red on its left half, green on its right), unlit, in front of the main camera.
class TextureTest : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        auto& quad = engine->createObject("Picture");
        quad.transform().setParent(&object("Main Camera").transform(), false);
        quad.transform().setLocalPosition({0, 0, 1});
        quad.transform().setLocalScale({2, 2, 1});
        auto& r = quad.addComponent<eng::MeshRenderer>();
        r.mesh = eng::builtinMesh("quad");
        material = &r.material();
        material->shader = eng::MaterialShader::Unlit;
        material->mainTexture =
            eng::loadTexture(engine->config().contentDir, "textures/halves.png");
        ASSERT_TRUE(material->mainTexture);
    }
    // Which colour the left and right of the view show: 'r', 'g' or '?'.
    std::string halves() {
        auto pic = shoot();
        auto name = [](Rgb c) {
            return c.r > 0.9f && c.g < 0.1f ? 'r' : (c.g > 0.9f && c.r < 0.1f ? 'g' : '?');
        };
        return {name(pic.mean(0.25f, 0.45f, 0.35f, 0.55f)),
                name(pic.mean(0.65f, 0.45f, 0.75f, 0.55f))};
    }
    eng::Material* material = nullptr;
};

TEST_F(TextureTest, MainTextureWithOffsetAndScale) {
    struct Case {
        eng::Vec2 offset, scale;
        const char* halves;
    };
    for (Case c : {Case{{0, 0}, {1, 1}, "rg"}, Case{{0.5f, 0}, {1, 1}, "gr"},
                   Case{{0, 0}, {2, 1}, "gr"}, Case{{0.5f, 0}, {2, 1}, "rg"}}) {
        material->mainTextureOffset = c.offset;
        material->mainTextureScale = c.scale;
        engine->runFrame();
        EXPECT_EQ(halves(), c.halves) << "offset " << c.offset.x << " scale " << c.scale.x;
    }
}

TEST_F(RendererTest, FogCoversLitSurfacesButNotUnlitOnes) {
    auto& settings = *object("Settings").getComponent<eng::RenderSettings>();
    settings.fog = true;
    settings.fogMode = eng::FogMode::Linear;
    settings.fogStartDistance = 0;
    settings.fogEndDistance = 5; // the ground in view is further than that
    settings.fogColor = {0.9f, 0.5f, 0.1f, 1};
    // With shadows the fragments light the surface, without them the vertices do.
    for (eng::LightShadows shadows : {eng::LightShadows::Hard, eng::LightShadows::None}) {
        object("Sun").getComponent<eng::Light>()->shadows = shadows;
        engine->runFrame();
        auto pic = shoot();
        Rgb ground = at(pic, kLitGround);
        EXPECT_NEAR(ground.r, 0.9f, 0.03f) << static_cast<int>(shadows);
        EXPECT_NEAR(ground.g, 0.5f, 0.03f) << static_cast<int>(shadows);
        EXPECT_NEAR(ground.b, 0.1f, 0.03f) << static_cast<int>(shadows);
        EXPECT_TRUE(isRedAt(pic)) << "unlit materials take no fog";
    }
}

} // namespace
