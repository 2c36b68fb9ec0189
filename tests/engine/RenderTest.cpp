// Cameras, render textures and the headless renderer: the camera's matrices and
// oblique near plane, what a camera draws (culling mask, switched-off renderers),
// the will-render callback, and the life of a render texture.
#include "engine/render/Render.h"

#include "EngineTestSupport.h"
#include "engine/io/Device.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneFile.h"

#include <algorithm>
#include <set>

namespace {

using eng::Camera;
using eng::GameObject;
using eng::HeadlessRenderer;
using eng::Mat4;
using eng::Vec3;
using eng::Vec4;

// Notes which camera was current when its object was about to be drawn.
class WillRenderProbe : public eng::Component {
public:
    // The log entry carries the object's name in front, so Box drawn by Early reads
    // "Box.willRender by Early". Outside a draw there is no current camera and the entry says
    // "none".
    void onWillRenderObject() override {
        Camera* cam = Camera::current(gameObject().engine());
        enginetest::note(*this, "willRender by " + (cam ? cam->gameObject().name() : "none"));
    }
};

// Draws a second camera from inside the first one's draw of this object.
class NestedRender : public eng::Component {
public:
    // May stay empty or die with its camera; the callback then does nothing.
    eng::Handle<Camera> other;
    void onWillRenderObject() override {
        // The second half of the test stops endless recursion. The other camera's draw reaches
        // this same object and calls this method again, and that inner call finds the other camera
        // current and returns without drawing or noting.
        if (other && Camera::current(gameObject().engine()) != other.get()) {
            other->render();
            // Asks for the current camera afresh after the nested draw, so the note proves that
            // render() put the outer camera back. The result is dereferenced unchecked, which
            // relies on this running inside an outer draw.
            enginetest::note(
                *this, "back in " + Camera::current(gameObject().engine())->gameObject().name());
        }
    }
};

// A renderer that tells which textures it was asked to release.
class ReleaseRecorder : public HeadlessRenderer {
public:
    std::vector<std::string>* released;
    explicit ReleaseRecorder(std::vector<std::string>* out) : released(out) {}
    // Copies the name while the texture can still be read; the test compares it after every handle
    // has died.
    void releaseRenderTexture(eng::RenderTexture& t) override { released->push_back(t.name()); }
};

// Shared scaffolding for the tests below: short builders for drawable objects and cameras, and a
// way to read back by name what a camera last drew. Scenes are built in creation order, which the
// expected lists depend on, both for objects at the root of the hierarchy and for cameras of equal
// depth.
class RenderTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        // The base set-up comes first because headless() reaches into the engine's renderer.
        // Recording is then switched on, since without it a draw keeps its counts but an empty
        // object list, and drawn() would return nothing.
        EngineTest::SetUp();
        headless().recordDraws(true);
    }
    // The cast is to a reference, so an engine running some other kind of renderer throws
    // std::bad_cast here instead of handing back null.
    HeadlessRenderer& headless() { return dynamic_cast<HeadlessRenderer&>(engine().renderer()); }
    // Adds a root object with one switched-on mesh renderer. Tests move it under a parent, hide it
    // or add callbacks through the returned reference.
    GameObject& drawable(const std::string& name, int layer = 0) {
        GameObject& go = engine().createObject(name);
        go.setLayer(layer);
        go.addComponent<eng::MeshRenderer>().material();
        return go;
    }
    Camera& camera(const std::string& name, Vec3 at = {}) {
        GameObject& go = engine().createObject(name);
        go.transform().setPosition(at);
        return go.addComponent<Camera>();
    }
    // Reads the camera's last draw, which may be from an earlier frame: a camera that stopped
    // drawing keeps its old list. Tests that care compare the recorded frame number as well. An
    // empty result means either that the camera never drew or that it drew nothing; lastDraw()
    // being null tells the two apart.
    std::vector<std::string> drawn(const Camera& cam) {
        std::vector<std::string> names;
        if (const auto* d = headless().lastDraw(cam)) {
            for (const auto& h : d->objects) {
                // The record holds handles, so an object destroyed since the draw shows up as
                // "<dead>" and is not dereferenced.
                names.push_back(h ? h->name() : "<dead>");
            }
        }
        return names;
    }
};

using Names = std::vector<std::string>;

TEST_F(RenderTest, CameraDefaultsAndAspectFollowTheTargetOrTheViewport) {
    Camera& cam = camera("Cam");
    EXPECT_FLOAT_EQ(cam.nearClipPlane, 0.3f);
    EXPECT_FLOAT_EQ(cam.farClipPlane, 1000);
    EXPECT_EQ(cam.cullingMask, -1);
    EXPECT_EQ(cam.clearFlags, eng::CameraClearFlags::Skybox);
    engine().device().screenWidth = 1280;
    engine().device().screenHeight = 720;
    EXPECT_FLOAT_EQ(cam.aspect(), 1280.0f / 720.0f);
    // The right half of the screen: 0.5 of 1280 is 640 pixels wide at the full height of 720.
    cam.rect = {0.5f, 0, 0.5f, 1};
    EXPECT_EQ(cam.pixelWidth(), 640);
    EXPECT_FLOAT_EQ(cam.aspect(), 640.0f / 720.0f);
    // The aspect comes from the whole texture, 256 / 128 = 2. The half-width rect set above does
    // not enter into it, or the result would be 1.
    cam.targetTexture = eng::RenderTexture::create(256, 128, 16, "Target");
    EXPECT_FLOAT_EQ(cam.aspect(), 2.0f);
    // A set aspect wins even over a live target texture, until resetAspect().
    cam.setAspect(1.25f);
    EXPECT_FLOAT_EQ(cam.aspect(), 1.25f);
    cam.resetAspect();
    // The override has to be gone before this step, otherwise 1.25 would hide which size the
    // camera falls back to. The rect still applies to the screen, hence 640 / 720 again.
    cam.targetTexture->destroy();
    EXPECT_FLOAT_EQ(cam.aspect(), 640.0f / 720.0f) << "a dead target falls back to the screen";
}

TEST_F(RenderTest, WorldToCameraFollowsTheTransformUntilSet) {
    Camera& cam = camera("Cam", {1, 2, 3});
    // A quarter turn about y swings the camera's forward axis from world +z to world +x.
    cam.transform().setEulerAngles({0, 90, 0});
    Mat4 v = cam.worldToCameraMatrix();
    // Facing +x: a point 5 m further along world x is 5 m straight ahead.
    Vec3 ahead = v.multiplyPoint({6, 2, 3});
    EXPECT_NEAR(ahead.x, 0, 1e-4);
    EXPECT_NEAR(ahead.y, 0, 1e-4);
    EXPECT_NEAR(ahead.z, 5, 1e-4);
    // Any matrix unlike the camera's own would do; the large move that follows would show up at
    // once if the transform still had a say.
    Mat4 fixed = Mat4::translation({0, -7, 0});
    cam.setWorldToCameraMatrix(fixed);
    cam.transform().setPosition({100, 100, 100});
    EXPECT_EQ(cam.worldToCameraMatrix(), fixed) << "a set matrix ignores the transform";
    cam.resetWorldToCameraMatrix();
    // After the reset the view follows the new position, so the camera's own location maps to
    // depth 0.
    EXPECT_NEAR(cam.worldToCameraMatrix().multiplyPoint({100, 100, 100}).z, 0, 1e-4);

    cam.setAspect(1);
    cam.fieldOfView = 90;
    // Near 0.3 and far 1000 are the camera's defaults, checked in the test above. Aspect is pinned
    // to 1 first so the screen size plays no part.
    EXPECT_EQ(cam.projectionMatrix(), Mat4::perspective(90, 1, 0.3f, 1000));
    cam.orthographic = true;
    // The 5 is the orthographic size the camera starts with. Switching the flag is enough to
    // change the matrix, as no projection has been set by hand yet.
    EXPECT_EQ(cam.projectionMatrix(), Mat4::orthographic(5, 1, 0.3f, 1000));
    cam.setProjectionMatrix(Mat4::identity());
    EXPECT_EQ(cam.projectionMatrix(), Mat4::identity());
    // The reset returns to the orthographic matrix, not the perspective one: the camera's fields
    // kept their values while the set matrix hid them.
    cam.resetProjectionMatrix();
    EXPECT_EQ(cam.projectionMatrix(), Mat4::orthographic(5, 1, 0.3f, 1000));
}

// One clip plane and points on either side of it. The plane is (normal, offset), and a point's
// side is the sign of normal · point + offset.
struct ObliqueCase {
    const char* name;
    Vec4 plane; // camera space, kept side positive
    std::vector<Vec3> onPlane;
    Vec3 kept;    // in front of the plane and inside the view
    Vec3 clipped; // behind the plane but in front of the old near plane
};

// The near plane of an oblique projection is moved onto an arbitrary plane in camera space, so
// that what lies behind the plane is cut by ordinary near clipping. Depth after the divide runs
// from -1 at the near plane to 1 at the far plane.
TEST_F(RenderTest, ObliqueProjectionPutsTheNearPlaneOnTheClipPlane) {
    Camera& cam = camera("Cam");
    // With a 90 degree view and aspect 1, a point is in view when x and y lie within ±z, which
    // makes the points below easy to check by hand.
    cam.setAspect(1);
    cam.fieldOfView = 90;
    cam.nearClipPlane = 0.1f;
    cam.farClipPlane = 100;
    // Gives the two slanted planes unit normals at 45 degrees. For the tilted floor, (0, 1, 2)
    // gives s + 2s - 3s = 0 and lies on the plane, (0, 1, 5) gives 3s and is kept, and (0, -1, 3)
    // gives -s and is clipped.
    const float s = std::sqrt(0.5f);
    const ObliqueCase cases[] = {
        {"facing the camera at z 4",
         {0, 0, 1, -4},
         {{0, 0, 4}, {1, -2, 4}, {-3, 3, 4}},
         {0, 0, 6},
         {0, 0, 2}},
        {"tilted floor",
         {0, s, s, -3 * s},
         {{0, 0, 3}, {0, 1, 2}, {2, -1, 4}},
         {0, 1, 5},
         {0, -1, 3}},
        {"slanted wall",
         {-s, 0, s, -2 * s},
         {{0, 0, 2}, {1, 0, 3}, {2, 1, 4}},
         {-1, 0, 4},
         {3, 0, 4}},
    };
    Mat4 plain = cam.projectionMatrix();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Mat4 oblique = cam.calculateObliqueMatrix(c.plane);
        for (Vec3 p : c.onPlane) {
            EXPECT_NEAR(oblique.multiplyPoint(p).z, -1, 1e-3) << "on the near plane";
        }
        EXPECT_GT(oblique.multiplyPoint(c.kept).z, -1);
        // Tilting the near plane skews the far plane too, so the kept point is also checked
        // against being cut off at the far end.
        EXPECT_LT(oblique.multiplyPoint(c.kept).z, 1);
        EXPECT_LT(oblique.multiplyPoint(c.clipped).z, -1);
        // Without this the clipped point would prove nothing: it must be one that the ordinary
        // near plane at 0.1 lets through.
        EXPECT_GT(plain.multiplyPoint(c.clipped).z, -1) << "the plain projection kept it";
        // Rows 0, 1 and 3 give x, y and the divisor. Leaving them alone keeps every point at the
        // same place on screen as in the plain projection.
        for (int r : {0, 1, 3}) {
            EXPECT_EQ(oblique.row(r), plain.row(r)) << "only the depth row changes";
        }
    }
}

TEST_F(RenderTest, CameraDrawsOnlyLayersInItsMaskAndEnabledRenderersOnActiveObjects) {
    Camera& cam = camera("Cam");
    drawable("Ground", 0);
    drawable("Water", 4);
    drawable("Hud", 5);
    drawable("Off").getComponent<eng::MeshRenderer>()->setEnabled(false);
    drawable("Hidden").setActive(false);
    GameObject& parent = engine().createObject("Parent");
    // Child stays active and enabled itself, so switching off Parent later tests that activity is
    // inherited from above.
    drawable("Child").transform().setParent(&parent.transform());
    engine().createObject("NoRenderer");

    engine().runFrame();
    EXPECT_EQ(drawn(cam), (Names{"Ground", "Water", "Hud", "Child"}));

    // Clears bits 4 and 5 of the mask, which drops Water and Hud. Child goes for another reason,
    // its parent, leaving Ground.
    cam.cullingMask = ~(1 << 4) & ~(1 << 5);
    parent.setActive(false);
    engine().runFrame();
    EXPECT_EQ(drawn(cam), (Names{"Ground"}));
    // The count adds up over frames, while the object list is replaced by each draw. The frame
    // number shows that the list belongs to the frame just run.
    EXPECT_EQ(headless().lastDraw(cam)->renders, 2);
    EXPECT_EQ(headless().lastDraw(cam)->frame, engine().clock().frameCount);
}

// The renderer's walks leave out subtrees without a switched-on camera or renderer:
// what is drawn stays right as renderers move between parents, are switched on and
// off, and are destroyed, and as a camera moves under another object.
TEST_F(RenderTest, WhatIsDrawnFollowsRenderersMovedSwitchedAndDestroyed) {
    Camera& cam = camera("Cam");
    GameObject& left = engine().createObject("Left");
    GameObject& right = engine().createObject("Right");
    GameObject& a = drawable("A");
    a.transform().setParent(&left.transform());
    GameObject& b = drawable("B");
    b.transform().setParent(&left.transform());
    engine().runFrame();
    EXPECT_EQ(drawn(cam), (Names{"A", "B"}));

    a.transform().setParent(&right.transform()); // now after B in hierarchy order
    engine().runFrame();
    EXPECT_EQ(drawn(cam), (Names{"B", "A"}));

    // Hides B through its parent while its renderer stays on; the next step does the reverse, with
    // the parent on and the renderer off. Both leave A alone in the list.
    left.setActive(false);
    engine().runFrame();
    EXPECT_EQ(drawn(cam), (Names{"A"}));
    left.setActive(true);
    b.getComponent<eng::MeshRenderer>()->setEnabled(false);
    engine().runFrame();
    EXPECT_EQ(drawn(cam), (Names{"A"}));
    b.getComponent<eng::MeshRenderer>()->setEnabled(true);
    engine().runFrame();
    EXPECT_EQ(drawn(cam), (Names{"B", "A"}));

    // A's reference is dead from here on. C takes its place under Right, while the camera itself
    // moves under Left, a subtree that must now be walked for its camera as well as for B.
    engine().destroyImmediate(a);
    GameObject& c = drawable("C");
    c.transform().setParent(&right.transform());
    cam.gameObject().transform().setParent(&left.transform());
    engine().runFrame();
    EXPECT_EQ(drawn(cam), (Names{"B", "C"}));
    EXPECT_EQ(headless().lastDraw(cam)->frame, engine().clock().frameCount) << "still drawn";
}

TEST_F(RenderTest, FrameDrawsEnabledCamerasByDepthAndRenderDrawsOnRequest) {
    Camera& late = camera("Late");
    // Late is made first but has the higher depth, so creation order and depth order disagree and
    // the expected calls can only come from sorting by depth.
    late.depth = 5;
    Camera& early = camera("Early");
    early.depth = -1;
    Camera& off = camera("Off");
    off.setEnabled(false);
    drawable("Box").addComponent<WillRenderProbe>();

    engine().runFrame();
    EXPECT_EQ(enginetest::calls(), (Names{"Box.willRender by Early", "Box.willRender by Late"}));
    EXPECT_EQ(headless().lastDraw(off), nullptr) << "a switched-off camera draws only on request";
    EXPECT_EQ(Camera::current(engine()), nullptr);

    // Empties the log so the next comparison sees the requested draw alone.
    enginetest::calls().clear();
    off.render();
    EXPECT_EQ(enginetest::calls(), (Names{"Box.willRender by Off"}));
    EXPECT_EQ(drawn(off), (Names{"Box"}));
    EXPECT_EQ(Camera::current(engine()), nullptr) << "current() is only set during the draw";
}

// Notes whether another run saw a camera being drawn while this one's drew it.
class OtherRunProbe : public eng::Component {
public:
    // Must be set before a frame runs, because the callback dereferences it unchecked.
    const eng::Subsystems* other = nullptr;
    std::vector<bool> otherDrawing;
    std::vector<bool> ownDrawing;
    void onWillRenderObject() override {
        otherDrawing.push_back(Camera::current(*other) != nullptr);
        // The control value: it shows that the probe really ran inside a draw, so that a false for
        // the other run means something.
        ownDrawing.push_back(Camera::current(gameObject().engine()) != nullptr);
    }
};

TEST_F(RenderTest, TheCameraBeingDrawnIsItsOwnRunsAlone) {
    camera("Main");
    auto& probe = drawable("Box").addComponent<OtherRunProbe>();
    // This engine is created after the fixture's own, so a current camera kept per process or
    // taken from the newest engine would give the wrong answer here.
    eng::Engine other(eng::EngineConfig{});
    probe.other = &other;
    engine().runFrame();
    EXPECT_EQ(probe.ownDrawing, std::vector<bool>{true});
    EXPECT_EQ(probe.otherDrawing, std::vector<bool>{false});
}

// Switches a camera off from inside the frame's draw of this object.
class SwitchOff : public eng::Component {
public:
    eng::Handle<Camera> victim;
    void onWillRenderObject() override {
        if (victim) {
            victim->setEnabled(false);
        }
    }
};

TEST_F(RenderTest, TheFrameDrawsOnlyCamerasThatAreOnAndTiesInTheOrderTheyCameOn) {
    Camera& a = camera("A");
    Camera& b = camera("B");
    camera("C");
    drawable("Box").addComponent<WillRenderProbe>();
    // Runs one frame and returns a copy of its calls. Clearing first keeps each comparison to a
    // single frame.
    auto order = [&] {
        enginetest::calls().clear();
        engine().runFrame();
        return enginetest::calls();
    };
    EXPECT_EQ(order(),
              (Names{"Box.willRender by A", "Box.willRender by B", "Box.willRender by C"}));
    a.gameObject().setActive(false);
    EXPECT_EQ(order(), (Names{"Box.willRender by B", "Box.willRender by C"}));
    // Switching A back on puts it at the end of the queue, not in its old place, as all three
    // cameras share the same depth.
    a.gameObject().setActive(true);
    EXPECT_EQ(order(), (Names{"Box.willRender by B", "Box.willRender by C", "Box.willRender by A"}))
        << "equal depths: the order they were switched on";
    engine().destroyImmediate(b.gameObject());
    EXPECT_EQ(order(), (Names{"Box.willRender by C", "Box.willRender by A"}));
    // The engine's camera list holds the switched-on cameras only, here C and A.
    EXPECT_EQ(engine().cameras().cameras().size(), 2u);

    // A camera switched off by an earlier camera's draw does not draw in that frame.
    engine().find("Box")->addComponent<SwitchOff>().victim = eng::Handle<Camera>(&a);
    // C draws before A because A was switched on last. C's draw of Box switches A off while the
    // frame is still going through its cameras, so A must be checked again when its turn comes.
    EXPECT_EQ(order(), (Names{"Box.willRender by C"}));
    EXPECT_EQ(engine().cameras().cameras().size(), 1u);
}

TEST_F(RenderTest, CameraDrawnInsideAnotherDrawRestoresTheOuterCameraAndKeepsBothLists) {
    Camera& main = camera("Main");
    Camera& side = camera("Side");
    // Keeps Side out of the frame's own camera pass, so its one draw is the nested one.
    side.setEnabled(false);
    side.cullingMask = ~(1 << 4);
    GameObject& box = drawable("Box");
    box.addComponent<NestedRender>().other = eng::Handle<Camera>(&side);
    drawable("Water", 4);
    drawable("Rock");

    engine().runFrame();
    // A single note: Box is also drawn by Side, but the callback's guard keeps silent there.
    EXPECT_EQ(enginetest::calls(), (Names{"Box.back in Main"}));
    // The nested draw skips layer 4 and runs in the middle of Main's. Main still lists Water, so
    // the two draws do not share one list.
    EXPECT_EQ(drawn(main), (Names{"Box", "Water", "Rock"}));
    EXPECT_EQ(drawn(side), (Names{"Box", "Rock"}));
}

// The render list every renderer draws from: the active objects with switched-on mesh
// renderers in hierarchy order (persistent objects last), each with its renderers and,
// when asked, its world matrix; with the will-render scope only the subtrees that have a
// callback.
TEST_F(RenderTest, TheRenderListHoldsTheDrawablesInHierarchyOrderWithTheirMatrices) {
    GameObject& parent = engine().createObject("Parent");
    parent.transform().setPosition({1, 0, 0});
    // The child's world position is the parent's position plus the scaled local one: (1, 0, 0) + 2
    // × (0, 1, 0) = (1, 2, 0), which the matrix is checked against below.
    parent.transform().setLocalScale({2, 2, 2});
    GameObject& child = drawable("Child");
    child.transform().setParent(&parent.transform(), false);
    child.transform().setLocalPosition({0, 1, 0});
    // With the one from drawable() the child now has three mesh renderers, two of them on. That
    // still makes one entry in the list, not one per renderer.
    child.addComponent<eng::MeshRenderer>();
    child.addComponent<eng::MeshRenderer>().setEnabled(false);
    GameObject& kept = drawable("Kept");
    // Kept is made before Listener yet comes last in the list, since persistent objects follow the
    // scene's own.
    engine().dontDestroyOnLoad(kept);
    drawable("Listener").addComponent<WillRenderProbe>();
    drawable("Off").getComponent<eng::MeshRenderer>()->setEnabled(false);
    drawable("Hidden").setActive(false);
    engine().createObject("NoRenderer");

    eng::RenderList list;
    list.collect(engine(), eng::RenderList::Scope::Everything, true);
    Names names;
    for (const auto& e : list.entries()) {
        names.push_back(e.object->name());
    }
    EXPECT_EQ(names, (Names{"Child", "Listener", "Kept"})) << "switched off and hidden left out";
    const auto& first = list.entries().front();
    EXPECT_EQ(list.renderers(first).size(), 2u) << "the child's two switched-on renderers";
    Vec3 origin = first.model.multiplyPoint3x4({0, 0, 0});
    EXPECT_NEAR(origin.x, 1, 1e-5f);
    EXPECT_NEAR(origin.y, 2, 1e-5f) << "the parent's scale applies to the child's position";

    // Refills the same list object. The one entry afterwards shows that collect() drops the
    // earlier contents.
    list.collect(engine(), eng::RenderList::Scope::WillRenderOnly, false);
    // Stops the test if the count is wrong, as front() on an empty list would be undefined.
    ASSERT_EQ(list.entries().size(), 1u);
    EXPECT_EQ(list.entries().front().object->name(), "Listener");
    EXPECT_EQ(list.entries().front().model.multiplyPoint3x4({1, 2, 3}).z, 3) << "no matrices";
}

// Switches one object off and another on from inside a camera's draw.
class Swap : public eng::Component {
public:
    eng::Handle<GameObject> off, on;
    void onWillRenderObject() override {
        // Acts during A's draw alone, so whatever B draws differently comes from a change made
        // before B's turn. On later frames the swap repeats without effect.
        if (off && on && Camera::current(gameObject().engine())->gameObject().name() == "A") {
            off->setActive(false);
            on->setActive(true);
        }
    }
};

// The list is collected once per frame for all its cameras: an object switched off during
// the draw is skipped from then on, one switched on there is drawn from the next frame.
TEST_F(RenderTest, TheFrameCollectsItsRenderListOnceForAllItsCameras) {
    Camera& a = camera("A");
    Camera& b = camera("B");
    GameObject& box = drawable("Box");
    GameObject& goes = drawable("Goes");
    GameObject& comes = drawable("Comes");
    comes.setActive(false);
    // Box stands first in the hierarchy, so its callback runs before Goes is reached even in A's
    // own draw.
    auto& swap = box.addComponent<Swap>();
    swap.off = eng::Handle<GameObject>(&goes);
    swap.on = eng::Handle<GameObject>(&comes);

    engine().runFrame();
    // The frame's list was Box and Goes. Goes is missing already here because activity is checked
    // again at the moment of drawing.
    EXPECT_EQ(drawn(a), (Names{"Box"}));
    EXPECT_EQ(drawn(b), (Names{"Box"})) << "Comes came on after the frame's list was made";
    engine().runFrame();
    EXPECT_EQ(drawn(a), (Names{"Box", "Comes"}));
}

// Without the record the renderer walks only the subtrees with will-render callbacks:
// the callbacks, their cameras and their order stay those of the full walk as
// listeners and renderers move between parents, are switched on and off and are
// destroyed, and as a listener draws another camera.
TEST_F(RenderTest, WillRenderCallbacksAreTheSameWithoutTheRecord) {
    // Plays one fixed script of five frames and returns its callbacks in order, with the two
    // cameras' draw counts as the last entry. It is run once per recording mode, and the two
    // results must match exactly.
    auto play = [this](bool record) {
        headless().recordDraws(record);
        enginetest::calls().clear();
        Camera& main = camera("Main");
        Camera& side = camera("Side");
        side.setEnabled(false);
        side.cullingMask = ~(1 << 4);
        GameObject& left = engine().createObject("Left");
        GameObject& right = engine().createObject("Right");
        GameObject& a = drawable("A");
        a.addComponent<WillRenderProbe>();
        a.transform().setParent(&left.transform());
        GameObject& plain = drawable("Plain");
        plain.transform().setParent(&left.transform());
        GameObject& water = drawable("Water", 4);
        water.addComponent<WillRenderProbe>();
        water.transform().setParent(&right.transform());
        GameObject& nest = drawable("Nest");
        // Nest draws Side from within Main's draw, so each frame in which Nest is reached adds a
        // nested pass. In frame 1 that gives A and Water by Main, then A by Side (Water's layer is
        // masked), then Nest back in Main.
        nest.addComponent<NestedRender>().other = eng::Handle<Camera>(&side);
        engine().runFrame();

        a.transform().setParent(&right.transform()); // now after Water
        engine().runFrame();
        // Frame 3: with Right off, both A and Water are gone, and the nested draw is the only
        // source of notes.
        water.getComponent<WillRenderProbe>()->setEnabled(false);
        right.setActive(false);
        engine().runFrame();
        right.setActive(true);
        a.getComponent<eng::MeshRenderer>()->setEnabled(false);
        water.getComponent<WillRenderProbe>()->setEnabled(true);
        engine().runFrame();
        a.getComponent<eng::MeshRenderer>()->setEnabled(true);
        engine().destroyImmediate(water);
        // Plain was drawn all along without a callback. Its subtree, Left, has had none since A
        // left it, and must enter the reduced walk again in frame 5.
        plain.addComponent<WillRenderProbe>();
        engine().runFrame();

        // Copied before the clean-up, and the draw counts are read while both cameras still exist.
        // The frame run after the clean-up cannot alter the result.
        Names calls = enginetest::calls();
        calls.push_back("renders " + std::to_string(headless().lastDraw(main)->renders) + " " +
                        std::to_string(headless().lastDraw(side)->renders));
        // A and Plain are not listed because they hang under Right and Left by now, and Water is
        // already gone. Anything left behind would add callbacks to the second play and spoil the
        // comparison.
        for (GameObject* go : {&main.gameObject(), &side.gameObject(), &left, &right, &nest}) {
            engine().destroyImmediate(*go);
        }
        engine().runFrame();
        return calls;
    };
    const Names recorded = play(true);
    const Names unrecorded = play(false);
    EXPECT_EQ(unrecorded, recorded);
    // Main draws once in each of the five frames, and Side is drawn once in each through Nest.
    EXPECT_EQ(recorded.back(), "renders 5 5");
    EXPECT_EQ(std::count(recorded.begin(), recorded.end(), "A.willRender by Main"), 3)
        << "frames 1, 2 and 5: its parent was off in 3, its renderer in 4";
    // Plain gets its probe just before frame 5, so that frame's nested draw is the one time it can
    // report Side.
    EXPECT_EQ(std::count(recorded.begin(), recorded.end(), "Plain.willRender by Side"), 1);
}

TEST_F(RenderTest, WithoutTheRecordADrawKeepsItsCountsButNoObjects) {
    headless().recordDraws(false);
    Camera& cam = camera("Cam");
    drawable("Box");
    drawable("Probe").addComponent<WillRenderProbe>();
    engine().runFrame();
    engine().runFrame();
    // Fatal on failure, since the following lines dereference the result. A draw is still noted
    // with recording off; what is missing is its objects.
    ASSERT_NE(headless().lastDraw(cam), nullptr);
    EXPECT_EQ(headless().lastDraw(cam)->renders, 2);
    EXPECT_EQ(headless().lastDraw(cam)->frame, engine().clock().frameCount);
    EXPECT_TRUE(headless().lastDraw(cam)->objects.empty());
    EXPECT_EQ(enginetest::calls(), (Names{"Probe.willRender by Cam", "Probe.willRender by Cam"}));
}

TEST_F(RenderTest, RenderTextureHandleDiesOnDestroyAndTheRendererIsTold) {
    std::vector<std::string> released;
    // Replaced before the texture is made, so the release below reaches the recorder.
    engine().setRenderer(std::make_unique<ReleaseRecorder>(&released));
    // The checks compare against this starting count, so they do not assume that the engine begins
    // with no textures.
    std::size_t before = engine().renderTextures().size();
    eng::RenderTextureRef tex = eng::RenderTexture::create(128, 64, 16, "Reflection");
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->width(), 128);
    EXPECT_EQ(tex->height(), 64);
    EXPECT_EQ(tex->depthBits(), 16);
    eng::RenderTextureRef copy = tex;
    eng::Material m;
    // The slot has no render texture yet, and hasProperty() already answers true: it goes by the
    // slot's name, not by what it holds.
    m.textures.push_back({"_ReflectionTex", nullptr, nullptr, {}, {1, 1}});
    EXPECT_TRUE(m.hasProperty("_ReflectionTex"));
    EXPECT_FALSE(m.hasProperty("_Other"));
    m.setTexture("_ReflectionTex", tex);
    EXPECT_EQ(m.renderTexture("_ReflectionTex"), tex);
    // One more texture, although tex, copy and the material all refer to it: handles do not add to
    // the count.
    EXPECT_EQ(engine().renderTextures().size(), before + 1);

    // Destroying through one handle ends the texture for all of them. Holding a handle does not
    // keep it alive.
    tex->destroy();
    EXPECT_FALSE(tex);
    EXPECT_FALSE(copy);
    EXPECT_FALSE(m.renderTexture("_ReflectionTex")) << "the material's handle died too";
    // Using a dead handle throws; a test for truth, as above, is the way to ask without an
    // exception.
    EXPECT_THROW(copy->width(), eng::DeadHandleError);
    EXPECT_EQ(released, (Names{"Reflection"}));
    EXPECT_EQ(engine().renderTextures().size(), before);

    // Same name and size as the destroyed texture, so an old handle that looked its texture up by
    // either would wrongly come back to life.
    eng::RenderTextureRef again = eng::RenderTexture::create(128, 64, 16, "Reflection");
    EXPECT_FALSE(copy) << "a new texture in the reused slot does not revive old handles";
    EXPECT_NE(again->instanceId(), 0);
    EXPECT_THROW(eng::RenderTexture::create(0, 64, 16, "Bad"), std::invalid_argument);
}

TEST_F(RenderTest, InstanceIdsAreNeverReusedThoughSlotsAre) {
    GameObject& a = engine().createObject("A");
    // Id and slot are read now because the object is gone after destroyImmediate().
    std::int64_t first = a.instanceId();
    std::uint32_t slot = a.slot();
    engine().destroyImmediate(a);
    engine().runFrame();
    std::vector<std::int64_t> ids;
    bool reused = false;
    // Several objects are made because the test does not assume which of them receives the freed
    // slot, only that one of the four does.
    for (int i = 0; i < 4; ++i) {
        GameObject& b = engine().createObject("B");
        reused = reused || b.slot() == slot;
        ids.push_back(b.instanceId());
    }
    EXPECT_TRUE(reused) << "the freed slot was handed out again";
    for (std::int64_t id : ids) {
        EXPECT_GT(id, first);
    }
    // A set drops duplicates, so equal sizes mean that the new ids also differ among themselves,
    // not just from the first.
    EXPECT_EQ(std::set<std::int64_t>(ids.begin(), ids.end()).size(), ids.size());
}

TEST_F(RenderTest, SceneFilesSetCameraFieldsMaterialsAndSharedRenderTextures) {
    writeBuild({{"View", R"({"objects": [
        {"name": "Top", "components": [{"type": "Camera", "orthographic": true,
            "orthographicSize": 40, "depth": 2, "rect": [0.75, 0.75, 0.25, 0.25],
            "cullingMask": 33, "clearFlags": "solidColor", "backgroundColor": [0, 0, 0, 1],
            "nearClipPlane": 1, "farClipPlane": 300,
            "targetTexture": {"name": "Minimap", "width": 512, "height": 256}},
            {"type": "Skybox", "material": {"shader": "", "color": [0, 0, 1]}}]},
        {"name": "Map", "components": [{"type": "MeshRenderer", "materials": [
            {"shader": "unlit", "textures": [{"name": "_MainTex2", "renderTexture": "Minimap"}]}]}]}
    ]})"}});
    loadNow("View");
    auto* cam = engine().find("Top")->getComponent<Camera>();
    ASSERT_NE(cam, nullptr);
    EXPECT_TRUE(cam->orthographic);
    EXPECT_FLOAT_EQ(cam->orthographicSize, 40);
    EXPECT_FLOAT_EQ(cam->depth, 2);
    EXPECT_EQ(cam->rect, (eng::Rect{0.75f, 0.75f, 0.25f, 0.25f}));
    // The file's mask 33 is 32 + 1, bits 5 and 0, so layers 0 and 5 are drawn and layer 4 is not.
    EXPECT_TRUE(cam->drawsLayer(0));
    EXPECT_TRUE(cam->drawsLayer(5));
    EXPECT_FALSE(cam->drawsLayer(4));
    EXPECT_EQ(cam->clearFlags, eng::CameraClearFlags::SolidColor);
    EXPECT_FLOAT_EQ(cam->farClipPlane, 300);
    ASSERT_TRUE(cam->targetTexture);
    EXPECT_EQ(cam->targetTexture->width(), 512);
    EXPECT_FALSE(engine().find("Top")->getComponent<eng::Skybox>()->hasMaterial());
    // The material names the texture without giving a size. It resolves to the one described by
    // the camera earlier in the same file.
    auto& mat = engine().find("Map")->getComponent<eng::MeshRenderer>()->material();
    EXPECT_EQ(mat.shader, eng::MaterialShader::Unlit);
    EXPECT_EQ(mat.renderTexture("_MainTex2"), cam->targetTexture)
        << "one texture under one name, shared by the camera and the material";
    EXPECT_EQ(eng::MeshRenderer().material().shader, eng::MaterialShader::Standard);

    // Component 0 is the camera, as in the file. Its target texture is written back as the bare
    // name, although it was read from an object with a size.
    auto written = eng::SceneFile::serialize(*engine().find("Top"));
    EXPECT_EQ(written["components"][0]["clearFlags"], "solidColor");
    EXPECT_EQ(written["components"][0]["targetTexture"], "Minimap");
    EXPECT_EQ(written["components"][0]["rect"], nlohmann::json::parse("[0.75,0.75,0.25,0.25]"));
}

TEST_F(RenderTest, LightsAndFogReadTheirKindsByNameAndWriteThemBack) {
    writeBuild({{"Lit", R"({"objects": [
        {"name": "Sun", "components": [{"type": "Light", "shadows": "hard"}]},
        {"name": "Air", "components": [{"type": "RenderSettings", "fog": true,
            "fogMode": "exponentialSquared"}]}]})"}});
    loadNow("Lit");
    // Checked first, and fatally, because the lookups below dereference what find() returns.
    ASSERT_FALSE(engine().takeLoadError());
    auto* sun = engine().find("Sun")->getComponent<eng::Light>();
    EXPECT_EQ(sun->shadows, eng::LightShadows::Hard);
    EXPECT_EQ(sun->type, eng::LightType::Directional) << "the default kind";
    EXPECT_EQ(eng::Light::main(engine()), sun);
    auto* air = engine().find("Air")->getComponent<eng::RenderSettings>();
    EXPECT_EQ(air->fogMode, eng::FogMode::ExponentialSquared);
    EXPECT_EQ(eng::SceneFile::serialize(*engine().find("Sun"))["components"][0]["shadows"], "hard");
    EXPECT_EQ(eng::SceneFile::serialize(*engine().find("Air"))["components"][0]["fogMode"],
              "exponentialSquared");
    // Compares addresses: the settings in force are the loaded component itself, not a copy of its
    // values.
    EXPECT_EQ(&eng::RenderSettings::current(engine()), air);

    // Asked of the engine that draws, not of the one made last.
    {
        eng::Engine other(eng::EngineConfig{});
        EXPECT_EQ(eng::Light::main(engine()), sun);
        EXPECT_EQ(&eng::RenderSettings::current(engine()), air);
        // An engine without lights has no main light and returns null, whereas
        // RenderSettings::current() returns a reference and so gives defaults when no component
        // exists.
        EXPECT_EQ(eng::Light::main(other), nullptr);
        EXPECT_NE(&eng::RenderSettings::current(other), air) << "the other run's defaults";
    }
    // The kind is looked at when main() is asked, so changing it on a live light takes effect at
    // once. Sun is the only light, which leaves none to take over.
    sun->type = eng::LightType::Spot;
    EXPECT_EQ(eng::Light::main(engine()), nullptr) << "only a directional light lights the scene";
}

// A faulty component and what the error must say about it: where, as a path below the component,
// and what was expected there.
struct BadRenderField {
    const char* name;
    const char* component;
    const char* pointer;
    const char* expected;
};

TEST_F(RenderTest, BadRenderFieldsNameTheFileThePlaceAndWhatWasExpected) {
    const BadRenderField cases[] = {
        {"clear flags", R"({"type": "Camera", "clearFlags": "sky"})", "/clearFlags",
         "one of \"skybox\", \"solidColor\", \"depth\", \"nothing\""},
        {"rect", R"({"type": "Camera", "rect": [0, 0, 1]})", "/rect",
         "a rectangle [x, y, width, height]"},
        {"texture size", R"({"type": "Camera", "targetTexture": {"name": "T", "width": 0}})",
         "/targetTexture/width", "an integer of at least 1"},
        {"texture key", R"({"type": "Camera", "targetTexture": {"name": "T", "size": 3}})",
         "/targetTexture/size", "unknown key \"size\""},
        {"texture number", R"({"type": "Camera", "targetTexture": 7})", "/targetTexture",
         "a render texture name"},
        {"light shadows", R"({"type": "Light", "shadows": "blurry"})", "/shadows",
         "one of \"none\", \"hard\", \"soft\""},
        {"fog mode", R"({"type": "RenderSettings", "fogMode": 2})", "/fogMode",
         "one of \"linear\", \"exponential\", \"exponentialSquared\""},
    };
    std::vector<std::pair<std::string, std::string>> scenes;
    for (const auto& c : cases) {
        // Wraps the component in a scene with one object and one component, so every error path
        // starts with /objects/0/components/0. A rect of three numbers, for example, is reported
        // at /objects/0/components/0/rect.
        scenes.emplace_back(std::string("Bad ") + c.name,
                            std::string(R"({"objects": [{"name": "C", "components": [)") +
                                c.component + "]}]}");
    }
    // All the scenes go into one build before the first load, and each is then loaded by its own
    // name.
    writeBuild(scenes);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string name = std::string("Bad ") + c.name;
        loadNow(name);
        // A failed load does not throw out of loadNow(); its message waits in the engine until
        // taken. It must be present before the checks below dereference it.
        auto error = engine().takeLoadError();
        ASSERT_TRUE(error.has_value());
        EXPECT_TRUE(enginetest::contains(*error, scenePath(name) + ": ")) << *error;
        EXPECT_TRUE(
            enginetest::contains(*error, std::string("/objects/0/components/0") + c.pointer))
            << *error;
        EXPECT_TRUE(enginetest::contains(*error, c.expected)) << *error;
    }
}

} // namespace
