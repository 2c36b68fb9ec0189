// The planar mirror, drawn by the headless renderer: what the first draw builds and
// what it is called, the matrices against values worked out by hand, no recursion
// between mirrors, the texture rebuilt on a size change, one reflection camera per
// viewer, layer 4 never reflected, and the teardown when the mirror goes inactive.
#include "game/services/MirrorReflection.h"

#include "ServicesTestSupport.h"
#include "engine/io/Device.h"
#include "engine/render/Render.h"
#include "engine/render/Renderer.h"
#include "game/state/GameState.h"

#include <set>

using namespace hauler::services;

namespace {

using eng::Camera;
using eng::GameObject;
using eng::Mat4;
using eng::Vec3;
using eng::Vec4;
using Names = std::vector<std::string>;

// Compares element by element within a tolerance, so float rounding passes and a failure names the
// row and column that differ.
void expectNear(const Mat4& a, const Mat4& b, float tol = 1e-4f) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(a.at(r, c), b.at(r, c), tol) << "row " << r << " column " << c;
        }
    }
}

class MirrorReflectionTest : public ServicesTest {
protected:
    void SetUp() override {
        // The base set-up must come first, since the lines after it already use the engine. Four
        // pixel lights give a value that can be told apart from the 0 expected during a reflection
        // pass, and lastDraw() relies on recording being on.
        ServicesTest::SetUp();
        engine().device().pixelLightCount = 4;
        headless().recordDraws(true);
    }

    // The class-wide guard, kept with the run's game state.
    static bool& insideRendering() { return hauler::gameState().services.s_InsideRendering; }

    eng::HeadlessRenderer& headless() {
        // A cast to a reference throws std::bad_cast if the engine runs with another renderer, so
        // a wrong set-up stops the test at once instead of yielding a null pointer.
        return dynamic_cast<eng::HeadlessRenderer&>(engine().renderer());
    }

    // A viewing camera at `at` looking along +z.
    Camera& viewer(const std::string& name, Vec3 at = {0, 2, -10}) {
        GameObject& go = engine().createObject(name);
        go.transform().setPosition(at);
        return go.addComponent<Camera>();
    }

    // A mirror whose surface faces along `normal` (its local up), with a material that
    // reads "_ReflectionTex" and one that does not.
    MirrorReflection& mirror(const std::string& name, Vec3 at = {}, Vec3 euler = {}) {
        GameObject& go = engine().createObject(name);
        go.transform().setPosition(at);
        go.transform().setEulerAngles(euler);
        auto& rend = go.addComponent<eng::MeshRenderer>();
        eng::Material glass;
        glass.shader = eng::MaterialShader::Mirror;
        // The slot exists but starts without a texture; the mirror is expected to fill it on the
        // first draw.
        glass.textures.push_back({"_ReflectionTex", nullptr, nullptr, {}, {1, 1}});
        eng::Material frame;
        // The order matters to the tests: index 0 is the material that reads the reflection, index
        // 1 the one that must stay untouched.
        rend.materials = {glass, frame};
        return go.addComponent<MirrorReflection>();
    }

    GameObject& prop(const std::string& name, int layer, Vec3 at) {
        GameObject& go = engine().createObject(name);
        go.setLayer(layer);
        go.transform().setPosition(at);
        go.addComponent<eng::MeshRenderer>().material();
        return go;
    }

    // Repeats the mirror's naming scheme, the mirror's instance number first and the viewer's
    // second. Mirror 12 seen by viewer 7 gives "Mirror Refl Camera id12 for 7". The lookups below
    // depend on this text matching exactly.
    static std::string cameraName(const MirrorReflection& m, const Camera& cam) {
        return "Mirror Refl Camera id" + std::to_string(m.instanceId()) + " for " +
               std::to_string(cam.instanceId());
    }

    // Gives null when the pair has no reflection camera yet, so tests that expect one assert on
    // the pointer before using it.
    Camera* reflectionCamera(const MirrorReflection& m, const Camera& cam) {
        GameObject* go = engine().findByPath(cameraName(m, cam));
        return go ? go->getComponent<Camera>() : nullptr;
    }

    // An empty list can mean that the camera has no recorded draw or that its last draw held no
    // objects. Recorded objects are handles, and one whose object has since gone is listed as
    // "<dead>" rather than dereferenced.
    Names drawn(const Camera& cam) {
        Names names;
        if (const auto* d = headless().lastDraw(cam)) {
            for (const auto& h : d->objects) {
                names.push_back(h ? h->name() : "<dead>");
            }
        }
        return names;
    }

    // Objects whose names start with "Mirror Refl Camera".
    Names reflectionObjects() {
        Names names;
        // Looks at scene roots only, so a reflection camera that has been given a parent is not
        // counted. rfind with position 0 matches the prefix at the start of the name and nowhere
        // else.
        for (GameObject* root : engine().activeScene().roots()) {
            if (!root->isDestroyed() && root->name().rfind("Mirror Refl Camera", 0) == 0) {
                names.push_back(root->name());
            }
        }
        return names;
    }
};

TEST_F(MirrorReflectionTest,
       FirstDrawBuildsTheTextureAndAHiddenReflectionCameraAndFeedsTheMaterial) {
    Camera& main = viewer("Main");
    MirrorReflection& water = mirror("Water");
    EXPECT_FALSE(water.m_ReflectionTexture) << "nothing is built before a camera draws it";
    engine().runFrame();

    ASSERT_TRUE(water.m_ReflectionTexture);
    // Kept as a reference so that its address can be compared after the second frame; a rebuilt
    // texture would be a different object.
    const eng::RenderTexture& tex = *water.m_ReflectionTexture;
    EXPECT_EQ(tex.name(), "__MirrorReflection" + std::to_string(water.instanceId()));
    EXPECT_EQ(tex.width(), 256);
    EXPECT_EQ(tex.height(), 256);
    EXPECT_EQ(tex.depthBits(), 16);
    EXPECT_TRUE(tex.dontSave);
    EXPECT_EQ(tex.renders(), 1);
    EXPECT_EQ(water.m_OldReflectionTextureSize, 256);

    Camera* refl = reflectionCamera(water, main);
    ASSERT_NE(refl, nullptr) << "expected an object named " << cameraName(water, main);
    EXPECT_FALSE(refl->enabled()) << "it draws only when the mirror asks";
    EXPECT_NE(refl->getComponent<eng::Skybox>(), nullptr);
    EXPECT_NE(refl->getComponent<eng::FlareLayer>(), nullptr);
    EXPECT_EQ(refl->gameObject().hideFlags(), eng::kHideAndDontSave);
    EXPECT_EQ(refl->targetTexture, water.m_ReflectionTexture);
    EXPECT_EQ(water.m_ReflectionCameras.size(), 1u);

    auto& mats = water.getComponent<eng::MeshRenderer>()->materials;
    EXPECT_EQ(mats[0].renderTexture("_ReflectionTex"), water.m_ReflectionTexture);
    EXPECT_FALSE(mats[1].hasProperty("_ReflectionTex")) << "a material without it is left alone";

    const auto* reflDraw = headless().lastDraw(*refl);
    ASSERT_NE(reflDraw, nullptr);
    EXPECT_EQ(reflDraw->renders, 1);
    EXPECT_EQ(reflDraw->pixelLightCount, 0) << "no per-pixel lights in the reflection";
    EXPECT_TRUE(reflDraw->invertedCulling);
    // The viewer's own draw must still see 4 lights and normal culling, which shows that the
    // changed settings cover the nested reflection pass and do not spill into the draw that
    // triggered it.
    EXPECT_EQ(headless().lastDraw(main)->pixelLightCount, 4);
    EXPECT_FALSE(headless().lastDraw(main)->invertedCulling);
    EXPECT_EQ(eng::QualitySettings::pixelLightCount(), 4) << "restored";
    EXPECT_FALSE(engine().renderer().invertCulling()) << "restored";
    EXPECT_FALSE(insideRendering());

    engine().runFrame();
    EXPECT_EQ(water.m_ReflectionTexture.get(), &tex) << "kept while the size stays";
    // The second frame adds one more pass to the same camera, so the count goes from 1 to 2 while
    // the number of reflection objects stays at 1.
    EXPECT_EQ(headless().lastDraw(*refl)->renders, 2);
    EXPECT_EQ(reflectionObjects().size(), 1u);
}

TEST_F(MirrorReflectionTest, PixelLightsStayWhenTheMirrorIsToldToKeepThem) {
    Camera& main = viewer("Main");
    MirrorReflection& water = mirror("Water");
    water.m_DisablePixelLights = false;
    // Differs from the fixture's 4, so a recorded 2 can only come from the current setting.
    engine().device().pixelLightCount = 2;
    engine().runFrame();
    EXPECT_EQ(headless().lastDraw(*reflectionCamera(water, main))->pixelLightCount, 2);
}

TEST_F(MirrorReflectionTest, ReflectionMatricesMatchTheHandWorkedValues) {
    Camera& main = viewer("Main", {0, 2, -10});
    // A turned viewer makes the view matrix more than a plain shift, so a product taken in the
    // wrong order would show up in the comparisons below.
    main.transform().setEulerAngles({0, 30, 0});
    MirrorReflection& water = mirror("Water");
    engine().runFrame();
    Camera& refl = *reflectionCamera(water, main);

    // The floor y = 0 pushed 0.07 up: reflect y about 0.07.
    Mat4 r = MirrorReflection::CalculateReflectionMatrix({0, 1, 0, -0.07f});
    // A point p is reflected as p - 2(n·p + d)n. With n = (0, 1, 0) and d = -0.07 this gives y' =
    // y - 2(y - 0.07) = 0.14 - y, which is the second row; x and z stay as they are.
    expectNear(r, Mat4::fromRows({{{1, 0, 0, 0}, {0, -1, 0, 0.14f}, {0, 0, 1, 0}, {0, 0, 0, 1}}}));
    // A tilted plane x = y through the origin: swaps x and y.
    const float s = std::sqrt(0.5f);
    // With n = (s, -s, 0) and s² = 0.5, the diagonal terms are 1 - 2s² = 0 and the mixed terms are
    // 2s² = 1, so x and y change places.
    expectNear(MirrorReflection::CalculateReflectionMatrix({s, -s, 0, 0}),
               Mat4::fromRows({{{0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}));

    // The reflection stands on the right, so a world point is mirrored first and only then taken
    // into the viewer's camera space.
    expectNear(refl.worldToCameraMatrix(), main.worldToCameraMatrix() * r);
    // A point seen by the reflection camera sits where its mirror image sits for the viewer.
    Vec3 lamp{3, 1.5f, 4};
    // By the formula above, height 1.5 becomes 0.14 - 1.5 = -1.36, with x and z unchanged.
    Vec3 image{3, 0.14f - 1.5f, 4};
    Vec3 a = refl.worldToCameraMatrix().multiplyPoint(lamp);
    Vec3 b = main.worldToCameraMatrix().multiplyPoint(image);
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
    EXPECT_NEAR(a.z, b.z, 1e-4);

    // Camera-space clip plane: through (0, 0.07, 0), normal up, in the reflection's space.
    Vec4 plane = water.CameraSpacePlane(refl, {0, 0, 0}, {0, 1, 0}, 1);
    // The point lies at height 0.07, not 0, because the clip plane carries the same offset as the
    // reflection plane. Its x and z are arbitrary, since any point of the plane must give zero in
    // the plane equation.
    Vec3 onPlane = refl.worldToCameraMatrix().multiplyPoint({5, 0.07f, 9});
    EXPECT_NEAR(plane.x * onPlane.x + plane.y * onPlane.y + plane.z * onPlane.z + plane.w, 0, 1e-4);
    // A normal is a direction, so it is transformed without the matrix's translation.
    Vec3 n = refl.worldToCameraMatrix().multiplyVector({0, 1, 0});
    EXPECT_NEAR(plane.x, n.x, 1e-5);
    EXPECT_NEAR(plane.y, n.y, 1e-5);
    EXPECT_NEAR(plane.z, n.z, 1e-5);
    // The projection is the viewer's own with its near plane moved onto the mirror plane. The
    // plane therefore has to be given in the reflection camera's space, not in world space.
    expectNear(refl.projectionMatrix(), main.calculateObliqueMatrix(plane));

    // Nothing under the water leaks into the picture; what stands above it is drawn.
    Mat4 viewProj = refl.projectionMatrix() * refl.worldToCameraMatrix();
    // Visible depth runs from -1 at the near plane to 1 at the far one. Height -0.5 is below the
    // plane at 0.07, so its depth falls under -1; height 1 at the same x and z lies inside the
    // range.
    EXPECT_LT(viewProj.multiplyPoint({0, -0.5f, 6}).z, -1) << "under the water: clipped";
    float above = viewProj.multiplyPoint({0, 1, 6}).z;
    EXPECT_GT(above, -1);
    EXPECT_LT(above, 1);

    // After the draw it stands at the viewer's position with the viewer's yaw and no pitch.
    Vec3 p = refl.transform().position();
    EXPECT_NEAR(p.y, 2, 1e-4);
    EXPECT_NEAR(p.z, -10, 1e-4);
    EXPECT_NEAR(refl.transform().eulerAngles().y, 30, 1e-3);
    EXPECT_NEAR(refl.transform().eulerAngles().x, 0, 1e-3);
    // Left to its 256 by 256 target, the camera would have an aspect of 1 and the picture would
    // not line up with the viewer's projection.
    EXPECT_FLOAT_EQ(refl.aspect(), main.aspect())
        << "the viewer's aspect, not the square texture's";
    EXPECT_FLOAT_EQ(refl.farClipPlane, main.farClipPlane);
}

TEST_F(MirrorReflectionTest, CameraModesAndSkyAreCopiedFromTheViewer) {
    Camera& main = viewer("Main");
    main.fieldOfView = 45;
    main.nearClipPlane = 0.5f;
    main.farClipPlane = 400;
    main.backgroundColor = {1, 0, 0, 1};
    auto& sky = main.gameObject().addComponent<eng::Skybox>();
    sky.material.color = {0.2f, 0.4f, 0.9f, 1};
    MirrorReflection& water = mirror("Water");
    engine().runFrame();
    Camera& refl = *reflectionCamera(water, main);
    EXPECT_FLOAT_EQ(refl.fieldOfView, 45);
    EXPECT_FLOAT_EQ(refl.nearClipPlane, 0.5f);
    EXPECT_FLOAT_EQ(refl.farClipPlane, 400);
    EXPECT_EQ(refl.backgroundColor, (eng::Color{1, 0, 0, 1}));
    // This pointer stays usable over the following frames because the same reflection camera is
    // reused, not rebuilt.
    auto* reflSky = refl.getComponent<eng::Skybox>();
    EXPECT_TRUE(reflSky->enabled());
    EXPECT_EQ(reflSky->material.color, sky.material.color);

    // A sky material without a shader must switch the copied skybox off on the next draw; the
    // component itself stays on the camera.
    sky.material.shader = eng::MaterialShader::None;
    engine().runFrame();
    EXPECT_FALSE(reflSky->enabled());

    main.clearFlags = eng::CameraClearFlags::SolidColor;
    // The flags changed after the reflection camera was built, so this shows that the viewer's
    // modes are copied again on later draws, not just at creation.
    engine().runFrame();
    EXPECT_EQ(refl.clearFlags, eng::CameraClearFlags::SolidColor);
}

TEST_F(MirrorReflectionTest, TwoMirrorsFacingEachOtherDoNotRecurse) {
    Camera& main = viewer("Main", {0, 1, -10});
    // Two upright mirrors 4 m apart, facing each other across x; the camera sees both.
    MirrorReflection& left = mirror("Left", {-2, 1, 0}, {0, 0, -90});
    // Turning by 90 degrees about z carries the local up from +y to -x, and -90 carries it to +x,
    // so the two surfaces face each other.
    MirrorReflection& right = mirror("Right", {2, 1, 0}, {0, 0, 90});
    ASSERT_NEAR(left.transform().up().x, 1, 1e-4) << "left faces +x";
    ASSERT_NEAR(right.transform().up().x, -1, 1e-4) << "right faces -x";

    engine().runFrame();
    Camera* leftRefl = reflectionCamera(left, main);
    Camera* rightRefl = reflectionCamera(right, main);
    ASSERT_NE(leftRefl, nullptr);
    ASSERT_NE(rightRefl, nullptr);
    // Each mirror shows the other one, but the other did not draw its own pass for it.
    EXPECT_EQ(drawn(*leftRefl), (Names{"Left", "Right"}));
    EXPECT_EQ(drawn(*rightRefl), (Names{"Left", "Right"}));
    EXPECT_EQ(reflectionObjects(), (Names{cameraName(left, main), cameraName(right, main)}))
        << "no reflection camera for another mirror's reflection camera";
    // If a mirror answered the other's reflection pass, each pass would start further ones and the
    // count would rise above three.
    EXPECT_EQ(headless().totalRenders(), 3) << "the viewer and one pass per mirror";
    EXPECT_EQ(left.m_ReflectionTexture->renders(), 1);
    EXPECT_EQ(right.m_ReflectionTexture->renders(), 1);
    EXPECT_FALSE(insideRendering());

    // While a reflection is being drawn, a mirror asked directly does nothing.
    insideRendering() = true;
    // The guard was set by hand, so neither mirror starts a pass and the total goes from 3 to 4.
    engine().runFrame();
    EXPECT_EQ(headless().totalRenders(), 4) << "only the viewer drew";
    // The flag was raised from outside a draw, so it is lowered by hand too; it is shared by the
    // mirrors, and leaving it set would keep all of them from drawing.
    insideRendering() = false;
}

TEST_F(MirrorReflectionTest, ChangingTheTextureSizeReplacesTheTextureOnTheNextDraw) {
    Camera& main = viewer("Main");
    MirrorReflection& water = mirror("Water");
    engine().runFrame();
    // This second reference does not keep the texture alive: it tests false as soon as the texture
    // is destroyed, which is how the replacement is noticed.
    eng::RenderTextureRef old = water.m_ReflectionTexture;
    // Counted after the first draw, so an equal count later means that one texture left for the
    // one that came.
    std::size_t textures = engine().renderTextures().size();

    water.m_TextureSize = 128;
    EXPECT_TRUE(old) << "nothing happens until the next draw";
    engine().runFrame();
    EXPECT_FALSE(old) << "the old texture was destroyed at once";
    ASSERT_TRUE(water.m_ReflectionTexture);
    EXPECT_EQ(water.m_ReflectionTexture->width(), 128);
    EXPECT_EQ(water.m_ReflectionTexture->height(), 128);
    EXPECT_EQ(water.m_OldReflectionTextureSize, 128);
    EXPECT_EQ(engine().renderTextures().size(), textures) << "replaced, not added";
    EXPECT_EQ(reflectionCamera(water, main)->targetTexture, water.m_ReflectionTexture);
    EXPECT_EQ(water.getComponent<eng::MeshRenderer>()->materials[0].renderTexture("_ReflectionTex"),
              water.m_ReflectionTexture);

    // A size of 0 makes creating the texture fail in the middle of a draw. The shared guard must
    // still come down afterwards, or no mirror would reflect again during this run.
    water.m_TextureSize = 0;
    engine().runFrame();
    EXPECT_TRUE(logged(eng::LogLevel::Error, "render texture")) << "a bad size is reported";
    EXPECT_FALSE(insideRendering()) << "and does not stop every mirror";
}

TEST_F(MirrorReflectionTest, TwoViewersGetTwoReflectionCamerasNamedAfterTheirInstanceNumbers) {
    Camera& main = viewer("Main");
    Camera& second = viewer("Second", {4, 3, -8});
    MirrorReflection& water = mirror("Water");
    engine().runFrame();
    Camera* a = reflectionCamera(water, main);
    Camera* b = reflectionCamera(water, second);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(reflectionObjects(), (Names{cameraName(water, main), cameraName(water, second)}));
    EXPECT_EQ(water.m_ReflectionCameras.size(), 2u);
    // The passes for both viewers go into the same texture, one after the other, while the cameras
    // stay separate.
    EXPECT_EQ(a->targetTexture, b->targetTexture) << "one texture per mirror";
    EXPECT_NEAR(b->transform().position().x, 4, 1e-4);

    // A viewer that goes away takes its reflection camera with it on the next draw.
    engine().destroyImmediate(second.gameObject());
    // The clean-up happens while the mirror is being drawn, so it needs a viewer that is still
    // there; here that is Main.
    engine().runFrame();
    EXPECT_EQ(reflectionObjects(), (Names{cameraName(water, main)}));
    EXPECT_EQ(water.m_ReflectionCameras.size(), 1u);
}

struct LayerCase {
    const char* name;
    // A bit mask with one bit per layer: -1 sets every bit, and 1 << 4 is layer 4 alone.
    int reflectLayers;
    Names reflected;
};

TEST_F(MirrorReflectionTest, LayerFourNeverAppearsInAReflection) {
    // The mirror removes bit 4 from whatever mask it is given. The second case asks for layers 0
    // and 4, which leaves layer 0 with Water and Rock; the third drops layer 5 and with it Hud.
    const LayerCase cases[] = {
        {"all layers", -1, {"Water", "Rock", "Hud"}},
        {"layer 4 asked for", (1 << 4) | 1, {"Water", "Rock"}},
        {"without 5", ~(1 << 5), {"Water", "Rock"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting the engine again clears out the previous case's objects, and draw recording has
        // to be switched on once more for the new renderer.
        startEngine(1.0 / 60.0);
        headless().recordDraws(true);
        Camera& main = viewer("Main");
        MirrorReflection& water = mirror("Water");
        water.m_ReflectLayers = c.reflectLayers;
        prop("Rock", 0, {0, 1, 5});
        prop("Pond", 4, {3, 0, 5});
        prop("Hud", 5, {0, 1, 1});
        engine().runFrame();
        Camera* refl = reflectionCamera(water, main);
        ASSERT_NE(refl, nullptr);
        EXPECT_EQ(drawn(*refl), c.reflected);
        // Checks the camera's mask itself, which holds whether or not an object stands on layer 4.
        EXPECT_FALSE(refl->drawsLayer(4));
        EXPECT_EQ(drawn(main), (Names{"Water", "Rock", "Pond", "Hud"})) << "the viewer sees all";
    }
}

TEST_F(MirrorReflectionTest, GoingInactiveTearsEverythingDownAndTheNextDrawBuildsItAgain) {
    Camera& main = viewer("Main");
    Camera& second = viewer("Second", {4, 3, -8});
    MirrorReflection& water = mirror("Water");
    engine().runFrame();
    eng::RenderTextureRef tex = water.m_ReflectionTexture;
    eng::Handle<Camera> a(reflectionCamera(water, main));
    eng::Handle<Camera> b(reflectionCamera(water, second));
    // Everything must exist at this point, or the checks for false below would pass without
    // showing any teardown.
    ASSERT_TRUE(tex && a && b);

    water.gameObject().setActive(false);
    // No frame has run since the mirror was switched off, so the teardown happens inside setActive
    // itself.
    EXPECT_FALSE(tex) << "destroyed at once";
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    EXPECT_TRUE(water.m_ReflectionCameras.empty());
    EXPECT_TRUE(reflectionObjects().empty());
    engine().runFrame();
    EXPECT_TRUE(reflectionObjects().empty()) << "an inactive mirror is not drawn";

    water.gameObject().setActive(true);
    EXPECT_FALSE(water.m_ReflectionTexture) << "rebuilt on the next draw, not before";
    engine().runFrame();
    ASSERT_TRUE(water.m_ReflectionTexture);
    // The names match the earlier ones because they come from the instance numbers of the mirror
    // and the viewers, which outlive the teardown.
    EXPECT_EQ(reflectionObjects(), (Names{cameraName(water, main), cameraName(water, second)}));

    // Switching the component off is going inactive too.
    water.setEnabled(false);
    EXPECT_FALSE(water.m_ReflectionTexture);
    EXPECT_TRUE(reflectionObjects().empty());
}

TEST_F(MirrorReflectionTest, NothingHappensWithoutAnEnabledRendererAMaterialOrACamera) {
    Camera& main = viewer("Main");
    MirrorReflection& water = mirror("Water");
    auto* rend = water.getComponent<eng::MeshRenderer>();

    water.onWillRenderObject(); // outside any draw: no current camera
    EXPECT_FALSE(water.m_ReflectionTexture);

    // A copy, not a reference, so the materials survive the clear() and can be put back.
    auto materials = rend->materials;
    rend->materials.clear();
    engine().runFrame();
    EXPECT_FALSE(water.m_ReflectionTexture) << "no material";
    rend->materials = materials;

    rend->setEnabled(false);
    engine().runFrame();
    EXPECT_FALSE(water.m_ReflectionTexture) << "renderer switched off";
    // Each obstacle is removed before the next is set up, so every check has a single cause.
    rend->setEnabled(true);

    // ~1 clears bit 0, the layer the mirror stands on.
    main.cullingMask = ~1;
    engine().runFrame();
    EXPECT_FALSE(water.m_ReflectionTexture) << "the camera does not draw the mirror's layer";
    main.cullingMask = -1;
    engine().runFrame();
    // With everything put back the texture appears, which shows that the earlier frames failed
    // only because of the obstacles.
    EXPECT_TRUE(water.m_ReflectionTexture);
}

TEST_F(MirrorReflectionTest, CopiesOfTheSceneLeaveTheReflectionObjectsOut) {
    Camera& main = viewer("Main");
    MirrorReflection& water = mirror("Water");
    GameObject& holder = engine().createObject("Holder");
    // Placed under the holder so that the copy has something to carry over; an empty copy would
    // prove nothing about the reflection camera.
    water.transform().setParent(&holder.transform());
    engine().runFrame();
    Camera* refl = reflectionCamera(water, main);
    ASSERT_NE(refl, nullptr);
    // Reflection cameras are built as scene roots and would miss the copy for that reason alone.
    // Moving this one under the holder leaves its don't-save flag as the reason for being left
    // out.
    refl->transform().setParent(&holder.transform());
    GameObject* copy = eng::instantiate(holder, {}, eng::Quat::identity());
    ASSERT_NE(copy, nullptr);
    Names children;
    for (GameObject* ch : copy->children()) {
        children.push_back(ch->name());
    }
    EXPECT_EQ(children, (Names{"Water"})) << "don't-save objects are not copied";
}

} // namespace
