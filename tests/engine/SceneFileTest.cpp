// Scene and prefab files through the reflection registry: what a good file
// builds, and the message every kind of bad file produces.
#include "engine/scene/SceneFile.h"

#include "EngineTestSupport.h"
#include "engine/render/Light.h"
#include "engine/render/Render.h"
#include "engine/time/Time.h"
#include "engine/ui/UI.h"

namespace {

using enginetest::calls;
using enginetest::contains;
using Calls = std::vector<std::string>;

// A component with one field for each kind of value a file can hold: number, flag, text, vector,
// lists, references to an object and to a component, a list of references, and an event. Its
// in-code defaults matter, since tests compare unset fields with them. Its operations change none
// of its fields; they log to calls(), which shows what an event ran, with which argument and in
// what order.
class Gear : public eng::Component {
public:
    int teeth = 0;
    float ratio = 1;
    bool locked = false;
    std::string label = "none";
    eng::Vec3 offset;
    std::vector<int> counts;
    std::vector<std::string> names;
    eng::Handle<eng::GameObject> target;
    eng::Handle<eng::Text> caption;
    std::vector<eng::Handle<eng::GameObject>> stops;
    eng::Event onShift;
    // Class-wide values outlive the engine and the test that set them, so SceneFileTest::SetUp()
    // puts both back to their starting values.
    static inline int shared = 0;
    static inline std::string sharedName;

    void shift(int gear) { calls().push_back("shift " + std::to_string(gear)); }
    void reset() { calls().push_back("reset"); }
    // std::to_string prints a float with six decimals, so 0.5 is logged as "ratio 0.500000". The
    // expected texts of the argument tests depend on this form.
    void setRatio(float r) { calls().push_back("ratio " + std::to_string(r)); }
    void setLocked(bool on) { calls().push_back(on ? "locked" : "unlocked"); }
    void setLabel(std::string text) { calls().push_back("label " + text); }
};

// A game-side subclass: takes over the fields and operations of its registered base.
class BigGear : public Gear {
public:
    // The one field registered for this class itself; "teeth", "onShift" and the rest come to it
    // through base<Gear>() in registerTypes().
    float torque = 0;
};

// Every instance keeps a handle to itself, so a test can tell whether any survived.
class Tracer : public eng::Component {
public:
    // The handle is stored during construction, before any field is read or awake() runs, so an
    // instance that is built and then thrown away with a failed file is still on record.
    Tracer() { made().emplace_back(static_cast<eng::Component*>(this)); }
    // The log entry exposes a component that was woken although its file turned out to be bad.
    void awake() override { calls().push_back("tracer awake"); }
    // The list is a function-local static shared by the whole test program. It keeps growing until
    // SetUp() clears it, so handles of an earlier test would otherwise be counted in a later one.
    static std::vector<eng::Handle<eng::Component>>& made() {
        static std::vector<eng::Handle<eng::Component>> all;
        return all;
    }
    // Counts the handles that still lead to a living component. Entries of destroyed ones stay in
    // the list but test false: with three tracers made and two destroyed the result is 1. Tests of
    // failed files expect 0.
    static int alive() {
        int n = 0;
        for (const auto& h : made()) {
            n += h ? 1 : 0;
        }
        return n;
    }
};

// The registry is global and outlasts each test, while SetUp() calls this before every one, so the
// work must be done once. Finding "TestGear" stands for all three types, because they are
// registered together here; a type added later belongs behind the same check.
void registerTypes() {
    auto& r = eng::TypeRegistry::global();
    if (r.find("TestGear")) {
        return;
    }
    // The strings are the names used in files and in error messages. Renaming a member in C++
    // leaves files readable as long as its string stays the same. Static fields are kept apart
    // from instance fields and are looked up with staticField() instead of field().
    r.component<Gear>("TestGear")
        .field("teeth", &Gear::teeth)
        .field("ratio", &Gear::ratio)
        .field("locked", &Gear::locked)
        .field("label", &Gear::label)
        .field("offset", &Gear::offset)
        .field("counts", &Gear::counts)
        .field("names", &Gear::names)
        .field("target", &Gear::target)
        .field("caption", &Gear::caption)
        .field("stops", &Gear::stops)
        .field("onShift", &Gear::onShift)
        .staticField("shared", &Gear::shared)
        .staticField("sharedName", &Gear::sharedName)
        .op("shift", &Gear::shift)
        .op("reset", &Gear::reset)
        .op("setRatio", &Gear::setRatio)
        .op("setLocked", &Gear::setLocked)
        .op("setLabel", &Gear::setLabel);
    // Registered without fields: a file just has to be able to name it so that an instance gets
    // built.
    r.component<Tracer>("TestTracer");
    // BigGear follows Gear, since base<Gear>() refers to the type registered above. Files may then
    // set Gear's fields on a TestBigGear and call Gear's operations on it.
    r.component<BigGear>("TestBigGear").base<Gear>().field("torque", &BigGear::torque);
}

class SceneFileTest : public enginetest::EngineTest {
protected:
    // Runs the shared engine setup first, then resets the state that lives outside the engine: the
    // tracer list and Gear's two statics. Without this the result of a test would depend on which
    // tests ran before it in the same process.
    void SetUp() override {
        EngineTest::SetUp();
        registerTypes();
        Tracer::made().clear();
        Gear::shared = 0;
        Gear::sharedName.clear();
        // The content is not a real image, yet the scenes that name it must load without an error.
        // Loading a scene therefore needs the file to exist but does not report its content; a
        // path with no file is refused, as the MissingAsset case shows.
        writeFile("textures/paint.png", "not really a png");
    }
    // Looks up the Gear of the object at a path. EXPECT is used because the ASSERT macros return
    // without a value and so do not compile in a function that returns a reference. The caller
    // must pass a path at which an object with a Gear exists; a failed check prints that path.
    Gear& gearAt(const std::string& path) {
        eng::GameObject* go = engine().findByPath(path);
        EXPECT_NE(go, nullptr) << path;
        Gear* g = go ? go->getComponent<Gear>() : nullptr;
        EXPECT_NE(g, nullptr) << path;
        return *g;
    }
};

// --- good files ---------------------------------------------------------------------------

const char* const kGarage = R"({"objects": [
  {"name": "Rig", "tag": "Player", "layer": 3, "position": [1, 2, 3], "rotation": [0, 90, 0],
   "scale": [2, 2, 2],
   "components": [
     {"type": "TestGear", "teeth": 12, "ratio": 2.5, "locked": true, "label": "low",
      "offset": [1, 0, -1], "counts": [1, 2, 3], "names": ["a", "b"], "target": "Rig/Arm",
      "caption": "Hud/Caption", "stops": ["Hud", null, "Rig"],
      "onShift": [{"target": "Rig", "call": "TestGear.shift", "arg": 3},
                  {"target": "Hud/Caption", "call": "Object.setActive", "arg": false}]},
     {"type": "MeshRenderer", "materials": [
        {"name": "paint", "color": [1, 0, 0], "mainTexture": "textures/paint.png",
         "textures": [{"name": "_Detail", "texture": "textures/paint.png", "offset": [0.5, 0]}]},
        {"name": "glass"}]}],
   "children": [{"name": "Arm", "active": false}]},
  {"name": "Hud", "children": [
     {"name": "Caption", "components": [{"type": "Text", "text": "hello"}]},
     {"name": "Go", "components": [
        {"type": "Button", "onClick": [{"target": "Rig", "call": "TestGear.reset"}]}]},
     {"name": "Speed", "components": [
        {"type": "Slider", "minValue": 0, "maxValue": 10, "value": 4,
         "onValueChanged": [{"target": "Rig", "call": "TestGear.setLabel", "arg": "moved"}]}]}]}
]})";

TEST_F(SceneFileTest, GoodFileSetsFieldsListsRecordsReferencesAndEvents) {
    // writeBuild() takes pairs of scene name and file text; loadNow() then loads by that name.
    // Both steps are needed before anything can be looked up in the engine.
    writeBuild({{"Garage", kGarage}});
    loadNow("Garage");
    // An empty result means the load went through. This is an ASSERT because the checks below
    // dereference what they look up, which makes sense just for a scene that loaded.
    ASSERT_FALSE(engine().takeLoadError());

    eng::GameObject* rig = engine().findByPath("Rig");
    ASSERT_NE(rig, nullptr);
    EXPECT_EQ(rig->tag(), "Player");
    EXPECT_EQ(rig->layer(), 3);
    EXPECT_EQ(rig->transform().localPosition(), (eng::Vec3{1, 2, 3}));
    EXPECT_EQ(rig->transform().localScale(), (eng::Vec3{2, 2, 2}));
    // The angle gets a tolerance, unlike position and scale, because a rotation passes through
    // trigonometry and may come back with a small rounding error.
    EXPECT_NEAR(rig->transform().localEulerAngles().y, 90, 1e-3);
    eng::GameObject* arm = engine().findByPath("Rig/Arm");
    ASSERT_NE(arm, nullptr);
    // Arm is authored with "active": false, and the lookup by path above still found it. Paths
    // therefore have to reach inactive objects, which the reference in "target" relies on too.
    EXPECT_FALSE(arm->activeSelf());
    eng::GameObject* hud = engine().findByPath("Hud");
    // Hud gives neither tag, layer, active nor scale, so these four checks pin down the values an
    // object has when its file is silent about them.
    EXPECT_EQ(hud->tag(), "Untagged");
    EXPECT_EQ(hud->layer(), 0);
    EXPECT_TRUE(hud->activeSelf());
    EXPECT_EQ(hud->transform().localScale(), (eng::Vec3{1, 1, 1}));

    Gear& g = gearAt("Rig");
    EXPECT_EQ(g.teeth, 12);
    EXPECT_FLOAT_EQ(g.ratio, 2.5f);
    EXPECT_TRUE(g.locked);
    EXPECT_EQ(g.label, "low");
    EXPECT_EQ(g.offset, (eng::Vec3{1, 0, -1}));
    EXPECT_EQ(g.counts, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(g.names, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(g.target.get(), arm) << "references reach inactive objects";
    eng::GameObject* caption = engine().findByPath("Hud/Caption");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(g.caption.get(), caption->getComponent<eng::Text>())
        << "a reference to a later object in the file";
    ASSERT_EQ(g.stops.size(), 3u);
    EXPECT_EQ(g.stops[0].get(), hud);
    // A null in a list of references keeps its place as an empty handle. If it were dropped, the
    // list would have two entries and Rig would move from index 2 to index 1.
    EXPECT_FALSE(g.stops[1]);
    EXPECT_EQ(g.stops[2].get(), rig);
    EXPECT_EQ(g.caption->text, "hello");

    auto* mesh = rig->getComponent<eng::MeshRenderer>();
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->materials.size(), 2u);
    const eng::Material& paint = mesh->materials[0];
    EXPECT_EQ(paint.name, "paint");
    // The file gives three numbers, [1, 0, 0]; the fourth, alpha, is filled in as 1, so a colour
    // without it is opaque.
    EXPECT_EQ(paint.color, (eng::Color{1, 0, 0, 1}));
    ASSERT_TRUE(paint.mainTexture);
    EXPECT_EQ(paint.mainTexture->path, "textures/paint.png");
    ASSERT_EQ(paint.textures.size(), 1u);
    EXPECT_EQ(paint.textures[0].name, "_Detail");
    // The offset is looked up by the name of the texture slot, "_Detail", not by its index in the
    // list.
    EXPECT_EQ(paint.textureOffset("_Detail"), (eng::Vec2{0.5f, 0}));
    EXPECT_EQ(paint.textures[0].scale, (eng::Vec2{1, 1})) << "unset record fields keep defaults";
    EXPECT_EQ(mesh->materials[1].name, "glass");
    EXPECT_FALSE(mesh->materials[1].mainTexture);

    // Authored events run their actions in order.
    g.onShift.invoke();
    EXPECT_EQ(calls(), (Calls{"shift 3"}));
    // The second action of onShift is Object.setActive with false. It leaves no entry in calls(),
    // so its effect is checked on the Caption object itself.
    EXPECT_FALSE(caption->activeSelf());

    auto* go = engine().findByPath("Hud/Go")->getComponent<eng::Button>();
    ASSERT_NE(go, nullptr);
    // The click runs the authored onClick list, whose one action calls TestGear.reset on Rig; the
    // entry "reset" in the log below is its trace.
    EXPECT_TRUE(go->click());
    auto* speed = engine().findByPath("Hud/Speed")->getComponent<eng::Slider>();
    ASSERT_NE(speed, nullptr);
    EXPECT_FLOAT_EQ(speed->value, 4);
    // Going from 4 to 7, inside the slider's 0 to 10, fires onValueChanged. The action gets its
    // authored argument "moved", not the new value 7. Loading the slider with value 4 had not
    // fired it, since the log held just "shift 3" until the click.
    speed->setValue(7);
    EXPECT_EQ(calls(), (Calls{"shift 3", "reset", "label moved"}));
}

// A field named "type" (a Light's kind) is set when the component names its type with
// "@type"; "type" alone still names the type, and a copy of such a component keeps the field.
TEST_F(SceneFileTest, AFieldNamedTypeIsAuthoredBesideAnAtTypeKey) {
    writeBuild({{"Lights", R"({"objects": [
      {"name": "Lamp", "components": [{"@type": "Light", "type": "point", "intensity": 2}]},
      {"name": "Sun", "components": [{"type": "Light", "intensity": 0.5}]}]})"}});
    loadNow("Lights");
    ASSERT_FALSE(engine().takeLoadError());
    // Gives null for a missing object as well as for a missing Light, so the ASSERTs below report
    // either case instead of dereferencing null.
    auto light = [&](const char* path) {
        eng::GameObject* go = engine().findByPath(path);
        return go ? go->getComponent<eng::Light>() : nullptr;
    };
    ASSERT_NE(light("Lamp"), nullptr);
    EXPECT_EQ(light("Lamp")->type, eng::LightType::Point);
    EXPECT_EQ(light("Lamp")->intensity, 2);
    ASSERT_NE(light("Sun"), nullptr);
    // Here "type" named the component, so the Light's own field of that name was not given and
    // holds its default kind.
    EXPECT_EQ(light("Sun")->type, eng::LightType::Directional);
    EXPECT_EQ(light("Sun")->intensity, 0.5f);

    const eng::Json written = eng::SceneFile::serialize(*engine().findByPath("Lamp"));
    // The writer uses "@type" when the component has a field called "type"; otherwise the two
    // would fight over one key. A TestGear has no such field and is written with plain "type", as
    // the serialization test further down expects.
    EXPECT_EQ(written["components"][0]["@type"], "Light");
    EXPECT_EQ(written["components"][0]["type"], "point");
    eng::GameObject* copy =
        eng::instantiate(*engine().findByPath("Lamp"), {1, 0, 0}, eng::Quat::identity());
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->getComponent<eng::Light>(), nullptr);
    // Without the separate "@type" key the copy would lose Point and fall back to Directional, the
    // default kind.
    EXPECT_EQ(copy->getComponent<eng::Light>()->type, eng::LightType::Point);
}

TEST_F(SceneFileTest, FieldsNotGivenKeepTheirInCodeDefaults) {
    // Just "teeth" is given. The other checks compare with the initialisers in Gear, so changing a
    // default there means changing the numbers here.
    writeBuild({{"Bare", R"({"objects": [{"name": "Plain", "components": [
                                {"type": "TestGear", "teeth": 4}]}]})"}});
    loadNow("Bare");
    Gear& g = gearAt("Plain");
    EXPECT_EQ(g.teeth, 4);
    EXPECT_FLOAT_EQ(g.ratio, 1);
    EXPECT_EQ(g.label, "none");
    EXPECT_FALSE(g.target);
    EXPECT_TRUE(g.onShift.empty());
}

TEST_F(SceneFileTest, EventTargetDestroyedLaterIsReportedWhenInvoked) {
    writeBuild({{"Garage", kGarage}});
    loadNow("Garage");
    Gear& g = gearAt("Rig");
    // Destroying Hud takes its child Caption with it, and Caption is the target of the second
    // action in Rig's onShift. The first action, shift 3 on Rig itself, keeps its target.
    engine().destroyImmediate(*engine().findByPath("Hud"));
    g.onShift.invoke();
    EXPECT_EQ(calls(), (Calls{"shift 3"})) << "the other actions still run";
    // The log names the target by the path it was authored with, so the action has to keep that
    // text after its object is gone.
    EXPECT_TRUE(enginetest::logged("event target \"Hud/Caption\" no longer exists"));
}

// One event action and the log entry it must produce. The action is a single JSON object; the test
// puts the square brackets of the event's list around it.
struct ArgCase {
    const char* action;
    const char* expectedCall;
    // googletest finds this overload through the type of its argument and shows the action text in
    // reports; without it a failing parameter would be printed as raw bytes.
    friend void PrintTo(const ArgCase& c, std::ostream* os) { *os << c.action; }
};

class EventArgTest : public SceneFileTest, public ::testing::WithParamInterface<ArgCase> {};

TEST_P(EventArgTest, OperationReceivesTheAuthoredArgument) {
    // The object must be called "Rig", because each action in the table below targets that path.
    eng::GameObject& rig = engine().createObject("Rig");
    rig.addComponent<Gear>();
    eng::LoadContext ctx;
    ctx.file = "inline";
    // Reading an event needs a way to turn paths into objects. With no scene file being loaded the
    // test supplies one itself and lets the engine look the path up.
    ctx.resolvePath = [&](std::string_view path) { return engine().findByPath(std::string(path)); };
    eng::Event event;
    // The parsed document is a temporary that ends with this statement, while runDeferred() comes
    // afterwards. Whatever the read puts off until then must therefore hold copies, not pointers
    // into the document.
    eng::Codec<eng::Event>::read(
        event, eng::parseJsonDocument(std::string("[") + GetParam().action + "]").root(), ctx);
    // Reading and resolving are two steps: references are settled here, once the whole text has
    // been read. That is what lets a scene refer to an object further down in its file. The target
    // is checked after this call for the same reason.
    ctx.runDeferred();
    ASSERT_EQ(event.actions.size(), 1u);
    EXPECT_EQ(event.actions[0].target.get(), &rig);
    event.invoke();
    EXPECT_EQ(calls(), (Calls{GetParam().expectedCall}));
}

// The cases cover an operation without an argument and one each for integer, number, boolean and
// text. setRatio comes twice: a float parameter also accepts the JSON integer 2, which arrives as
// 2.0 and is logged as "ratio 2.000000".
INSTANTIATE_TEST_SUITE_P(
    Kinds, EventArgTest,
    ::testing::Values(
        ArgCase{R"({"target": "Rig", "call": "TestGear.reset"})", "reset"},
        ArgCase{R"({"target": "Rig", "call": "TestGear.shift", "arg": 2})", "shift 2"},
        ArgCase{R"({"target": "Rig", "call": "TestGear.setRatio", "arg": 0.5})", "ratio 0.500000"},
        ArgCase{R"({"target": "Rig", "call": "TestGear.setRatio", "arg": 2})", "ratio 2.000000"},
        ArgCase{R"({"target": "Rig", "call": "TestGear.setLocked", "arg": true})", "locked"},
        ArgCase{R"({"target": "Rig", "call": "TestGear.setLabel", "arg": "hi"})", "label hi"}));

TEST_F(SceneFileTest, ObjectSetActiveEventSwitchesTheTargetObject) {
    eng::GameObject& panel = engine().createObject("Panel");
    // The Recorder logs its callbacks under the name of its object, which makes the switching
    // visible in calls(). It is added to an active object, so awake and onEnable are logged right
    // away, before either event is run.
    panel.addComponent<enginetest::Recorder>();
    eng::LoadContext ctx;
    ctx.file = "inline";
    ctx.resolvePath = [&](std::string_view path) { return engine().findByPath(std::string(path)); };
    // "Object" is not a registered component type but a reserved name for operations on the object
    // itself, so Panel needs no particular component to be switched.
    const eng::JsonDocument hideText = eng::parseJsonDocument(
        std::string_view(R"([{"target": "Panel", "call": "Object.setActive", "arg": false}])"));
    const eng::JsonDocument showText = eng::parseJsonDocument(
        std::string_view(R"([{"target": "Panel", "call": "Object.setActive", "arg": true}])"));
    eng::Event hide;
    eng::Codec<eng::Event>::read(hide, hideText.root(), ctx);
    eng::Event show;
    eng::Codec<eng::Event>::read(show, showText.root(), ctx);
    // Both events were read with the same context, so one call settles the targets of both.
    ctx.runDeferred();
    hide.invoke();
    EXPECT_FALSE(panel.activeSelf());
    show.invoke();
    EXPECT_TRUE(panel.activeSelf());
    // Switching on again adds onEnable but no second awake: waking happens once in a component's
    // life, enabling each time it comes back on.
    EXPECT_EQ(calls(),
              (Calls{"Panel.awake", "Panel.onEnable", "Panel.onDisable", "Panel.onEnable"}));
}

TEST_F(SceneFileTest, ClassWideFieldsAreReadAndWrittenThroughTheRegistry) {
    // The entry is looked up by its registered name, and no Gear is created in this test:
    // class-wide fields can be reached without an instance.
    const eng::TypeInfo* info = eng::TypeRegistry::global().find("TestGear");
    ASSERT_NE(info, nullptr);
    const eng::StaticInfo* shared = info->staticField("shared");
    const eng::StaticInfo* name = info->staticField("sharedName");
    ASSERT_NE(shared, nullptr);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(info->staticField("teeth"), nullptr) << "instance fields are not class-wide";
    eng::LoadContext ctx;
    ctx.file = "script";
    // A static read takes no object, unlike the write of an instance field, which needs
    // info->self(). The context supplies just the file name that an error message starts with.
    shared->read(eng::jsonDocument(7).root(), ctx);
    name->read(eng::jsonDocument("fleet").root(), ctx);
    EXPECT_EQ(Gear::shared, 7);
    EXPECT_EQ(Gear::sharedName, "fleet");
    // Set directly in C++ so that write() has to report the current value, not the 7 that was read
    // in earlier.
    Gear::shared = 9;
    EXPECT_EQ(shared->write(), eng::Json(9));
    EXPECT_EQ(name->write(), eng::Json("fleet"));
    try {
        // While this object lives, the context counts "shared" as part of the current place, which
        // is where "/shared" in the message comes from. It must be alive when read() throws, hence
        // its position in the try block.
        const eng::LoadContext::Step step(ctx, "shared");
        shared->read(eng::jsonDocument("nine").root(), ctx);
        // Reached when read() returns normally; the expected path leaves the block through the
        // exception.
        FAIL() << "a string was accepted for an int";
    } catch (const eng::ContentError& e) {
        EXPECT_TRUE(contains(e.what(), "script: at /shared: expected an integer")) << e.what();
    }
    // The refused value must leave the field untouched: still 9, neither 0 nor half converted.
    EXPECT_EQ(Gear::shared, 9);
}

TEST_F(SceneFileTest, FieldsAreWrittenBackThroughTheRegistry) {
    eng::GameObject& rig = engine().createObject("Rig");
    eng::GameObject& arm = engine().createObject("Arm", &rig);
    Gear& g = rig.addComponent<Gear>();
    g.teeth = 5;
    g.offset = {1, 2, 3};
    g.target = &arm;
    const eng::TypeInfo* info = g.typeInfo();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(g.typeName(), "TestGear");
    // info->self(g) gives the object in the form the registry's field functions take, so a field
    // can be written without its C++ type being known at the call.
    EXPECT_EQ(info->field("teeth")->write(info->self(g)), eng::Json(5));
    EXPECT_EQ(info->field("offset")->write(info->self(g)), eng::Json::parse("[1.0, 2.0, 3.0]"));
    // References are written in the same form in which files give them: the path from the root,
    // "Rig/Arm", or null for an empty handle.
    EXPECT_EQ(info->field("target")->write(info->self(g)), eng::Json("Rig/Arm"));
    EXPECT_EQ(info->field("caption")->write(info->self(g)), eng::Json(nullptr));
}

TEST_F(SceneFileTest, PrefabIsInstantiatedByNameWithItsOwnAndSceneReferences) {
    writeBuild({{"Garage", kGarage}});
    loadNow("Garage");
    // A prefab holds one object under the key "object", where a scene has a list under "objects".
    // Its "target" names something within itself, "Crate/Lid", and its "caption" something in the
    // loaded scene, "Hud/Caption"; both kinds of path have to resolve.
    writeFile("resources/Crate.json", R"({"object": {"name": "Crate", "position": [0, 1, 0],
        "components": [{"type": "TestGear", "target": "Crate/Lid", "caption": "Hud/Caption"},
                       {"type": "TestRecorder"}],
        "children": [{"name": "Lid"}]}})");
    eng::GameObject* crate = eng::instantiate("Crate");
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->parent(), nullptr);
    // The new object becomes a root of the active scene. Its position is the one in its file, (0,
    // 1, 0), because this form of instantiate() is given no pose.
    EXPECT_EQ(crate->scene(), &engine().activeScene());
    EXPECT_EQ(crate->transform().position(), (eng::Vec3{0, 1, 0}));
    Gear* g = crate->getComponent<Gear>();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->target.get(), engine().findByPath("Crate/Lid"));
    EXPECT_EQ(g->caption.get(), engine().findByPath("Hud/Caption")->getComponent<eng::Text>());
    // awake and onEnable have run by the time instantiate() returns, while start waits for the
    // next frame. It therefore appears at index 2 after runFrame().
    EXPECT_EQ(calls(), (Calls{"Crate.awake", "Crate.onEnable"}));
    engine().runFrame();
    EXPECT_EQ(calls()[2], "Crate.start");

    // A second instance is a separate object whose own paths resolve inside itself.
    eng::GameObject* again = eng::instantiate("Crate");
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, crate);
    // Two objects called Crate now exist, so "Crate/Lid" fits both. The parent check shows that
    // the second one's target is its own Lid and not that of the first.
    EXPECT_EQ(again->getComponent<Gear>()->target->parent(), again);
}

TEST_F(SceneFileTest, SceneIsReadAgainAtEachLoadWhileAPrefabsTextIsKept) {
    writeBuild({{"Yard", R"({"objects": [{"name": "First"}]})"}});
    loadNow("Yard");
    EXPECT_NE(engine().findByPath("First"), nullptr);
    // Replaces the file between two loads of the same scene name. The second load must show the
    // new objects, and First must be gone with the old scene.
    writeScene("Yard", R"({"objects": [{"name": "Second"}, {"name": "Third"}]})");
    loadNow("Yard");
    EXPECT_EQ(engine().findByPath("First"), nullptr);
    EXPECT_NE(engine().findByPath("Second"), nullptr);
    EXPECT_NE(engine().findByPath("Third"), nullptr);

    // A stored object is made again and again during play: its text is read once.
    writeFile("resources/Crate.json", R"({"object": {"name": "Crate"}})");
    eng::GameObject* crate = eng::instantiate("Crate");
    ASSERT_NE(crate, nullptr);
    // The file now says "Box", yet the next instance is still called "Crate": its text was kept
    // from the first call. Editing a prefab file while the engine runs does not change later
    // instances.
    writeFile("resources/Crate.json", R"({"object": {"name": "Box"}})");
    eng::GameObject* again = eng::instantiate("Crate");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->name(), "Crate");
}

TEST_F(SceneFileTest, MissingOrBadPrefabYieldsNothingAndALoggedError) {
    EXPECT_EQ(eng::instantiate("Ghost"), nullptr);
    EXPECT_TRUE(enginetest::logged("Ghost.json: cannot be read"));
    // The tracer stands before the component with the bad value, so a component built before the
    // error was met would show up in alive(), and a woken one in calls(). The pointer in the
    // message counts components from 0, so the gear is number 1.
    writeFile("resources/Broken.json", R"({"object": {"name": "Broken",
        "components": [{"type": "TestTracer"}, {"type": "TestGear", "teeth": "many"}]}})");
    EXPECT_EQ(eng::instantiate("Broken"), nullptr);
    EXPECT_TRUE(enginetest::logged("Broken.json: at /object/components/1/teeth: expected an "
                                   "integer, got string \"many\""));
    EXPECT_EQ(Tracer::alive(), 0);
    // Nothing half built may stay in the scene either, not even the object whose name was valid.
    EXPECT_EQ(engine().findByPath("Broken"), nullptr);
    EXPECT_TRUE(calls().empty());
    // The runner stops on the error rather than playing on without the object.
    auto error = engine().takeLoadError();
    ASSERT_TRUE(error);
    EXPECT_TRUE(contains(*error, "Broken.json: at /object/components/1/teeth")) << *error;
}

TEST_F(SceneFileTest, PrefabNamesStayInsideTheResourcesFolder) {
    // Something readable outside: a path that escaped would find it.
    writeFile("Outside.json", R"({"object": {"name": "Outside"}})");
    // Each pair holds a name and the reason that closes the message: a step upwards, an absolute
    // path, a trailing slash and an empty name are told apart.
    const std::pair<const char*, const char*> cases[] = {
        {"../Outside", "(a '..' step out of the content directory)"},
        {"/elsewhere/Evil", "(an absolute path)"},
        {"Crates/", "(a trailing '/')"},
        {"", "(an empty path)"},
    };
    for (const auto& [name, why] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(eng::instantiate(name), nullptr);
        // Taking the error also clears it, so each round has to produce its own message and cannot
        // pass on the one left by the round before.
        auto error = engine().takeLoadError();
        ASSERT_TRUE(error);
        EXPECT_EQ(*error, "prefab \"" + std::string(name) +
                              "\" is not a name inside content/resources " + why);
    }
    EXPECT_EQ(engine().findByPath("Outside"), nullptr);
}

TEST_F(SceneFileTest, CopyIsInstantiatedAtAPoseWithItsChildrenAndFields) {
    eng::GameObject& truck = engine().createObject("Truck");
    truck.transform().setLocalScale({1, 2, 1});
    eng::GameObject& cab = engine().createObject("Cab", &truck);
    cab.transform().setLocalPosition({0, 1, 2});
    // The three fields stand for the three ways a value is copied: a plain number, a list, and a
    // reference that has to be redirected to the copied child.
    Gear& g = truck.addComponent<Gear>();
    g.teeth = 8;
    g.names = {"x"};
    g.target = &cab;
    const eng::Quat yaw = eng::Quat::euler(0, 90, 0);

    eng::GameObject* copy = eng::instantiate(truck, {5, 0, 0}, yaw);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, &truck);
    EXPECT_EQ(copy->name(), "Truck");
    // The pose passed in replaces the position and rotation of the original, while the scale (1,
    // 2, 1) is taken over from it.
    EXPECT_EQ(copy->transform().position(), (eng::Vec3{5, 0, 0}));
    // Two quaternions of opposite sign describe the same rotation, so the angle between them is
    // checked rather than their components.
    EXPECT_LT(eng::Quat::angle(copy->transform().rotation(), yaw), 1e-2f);
    EXPECT_EQ(copy->transform().localScale(), (eng::Vec3{1, 2, 1}));
    ASSERT_EQ(copy->transform().childCount(), 1u);
    eng::GameObject& copiedCab = copy->transform().child(0).gameObject();
    EXPECT_EQ(copiedCab.name(), "Cab");
    EXPECT_NE(&copiedCab, &cab);
    // Cab at local (0, 1, 2) under scale (1, 2, 1), turned right by 90 degrees.
    const eng::Vec3 p = copiedCab.transform().position();
    // The scale turns (0, 1, 2) into (0, 2, 2); the yaw of 90 degrees carries the 2 from z to x,
    // giving (2, 2, 0); adding the position (5, 0, 0) gives (7, 2, 0). The tolerance absorbs the
    // rounding of the rotation.
    EXPECT_NEAR(p.x, 7, 1e-4);
    EXPECT_NEAR(p.y, 2, 1e-4);
    EXPECT_NEAR(p.z, 0, 1e-4);
    Gear* cg = copy->getComponent<Gear>();
    ASSERT_NE(cg, nullptr);
    EXPECT_NE(cg, &g);
    EXPECT_EQ(cg->teeth, 8);
    EXPECT_EQ(cg->names, (std::vector<std::string>{"x"}));
    EXPECT_EQ(cg->target.get(), &copiedCab) << "a reference inside the copy points into the copy";
    // Copying must leave the original alone: it stays where it was, and its reference still leads
    // to its own Cab.
    EXPECT_EQ(truck.transform().position(), (eng::Vec3{0, 0, 0}));
    EXPECT_EQ(g.target.get(), &cab);
}

// A component authored switched off wakes with its object but neither enables nor starts,
// and a copy of its object keeps it switched off.
TEST_F(SceneFileTest, AComponentAuthoredSwitchedOffStaysOffAndCopiesKeepIt) {
    // "enabled" is a key of the component entry itself, beside "type", and not a field of
    // TestRecorder.
    writeFile("resources/Lamp.json", R"({"object": {"name": "Lamp",
        "components": [{"type": "TestRecorder", "enabled": false}]}})");
    eng::GameObject* lamp = eng::instantiate("Lamp");
    ASSERT_NE(lamp, nullptr);
    engine().runFrame();
    // A whole frame has run, and awake is still the one entry: start and update are held back as
    // long as the component is off.
    EXPECT_EQ(calls(), (std::vector<std::string>{"Lamp.awake"}));
    ASSERT_NE(lamp->getComponent<enginetest::Recorder>(), nullptr);
    EXPECT_FALSE(lamp->getComponent<enginetest::Recorder>()->enabled());

    eng::GameObject* copy = eng::instantiate(*lamp, {1, 0, 0}, eng::Quat::identity());
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->getComponent<enginetest::Recorder>()->enabled());
    // Switching the copy on calls onEnable; the next frame then delivers the start that was held
    // back, followed by the usual calls of a frame.
    copy->getComponent<enginetest::Recorder>()->setEnabled(true);
    engine().runFrame();
    // Both objects are called Lamp. The first awake belongs to the original and the second to the
    // copy; everything after that comes from the copy, as the original is still off.
    EXPECT_EQ(calls(),
              (std::vector<std::string>{"Lamp.awake", "Lamp.awake", "Lamp.onEnable", "Lamp.start",
                                        "Lamp.update", "Lamp.lateUpdate", "Lamp.onGui"}));

    // The number 0 is not taken for false. A flag has to be a JSON boolean, and the whole prefab
    // is refused otherwise.
    writeFile("resources/BadLamp.json", R"({"object": {"name": "BadLamp",
        "components": [{"type": "TestRecorder", "enabled": 0}]}})");
    EXPECT_EQ(eng::instantiate("BadLamp"), nullptr);
    EXPECT_TRUE(enginetest::logged(
        "BadLamp.json: at /object/components/0/enabled: expected a boolean, got number 0"));
}

TEST_F(SceneFileTest, DestroyWithADelayWaitsThatManyGameSeconds) {
    eng::GameObject& flare = engine().createObject("Flare");
    eng::GameObject& smoke = engine().createObject("Smoke");
    // Handles are used because they can be tested after the object is gone, which a plain
    // reference does not allow.
    eng::Handle<eng::GameObject> flareHandle(flare);
    eng::Handle<eng::GameObject> smokeHandle(smoke);
    // One delay is a double and the other a float. 0.2f is slightly more than 0.2, about
    // 0.200000003, and its object must still go on the second frame, so the comparison has to
    // tolerate that difference.
    eng::destroy(flare, 0.3);
    eng::destroy(smoke, 0.2f);
    engine().runFrame();
    EXPECT_TRUE(smokeHandle);
    engine().runFrame();
    EXPECT_FALSE(smokeHandle) << "0.2 s of game time have passed after two frames of 0.1 s";
    EXPECT_TRUE(flareHandle);
    // At this point 0.2 s have passed and Flare needs 0.3 s. Five frames at scale 0 add nothing,
    // though they would be 0.5 s of real time.
    eng::Time::setTimeScale(0);
    for (int i = 0; i < 5; ++i) {
        engine().runFrame();
    }
    EXPECT_TRUE(flareHandle) << "game time stands still";
    eng::Time::setTimeScale(1);
    // One frame at scale 1 adds the missing 0.1 s and brings the sum to 0.3 s, so the waiting time
    // picked up where it had stopped.
    engine().runFrame();
    EXPECT_FALSE(flareHandle);
}

// --- bad files ------------------------------------------------------------------------------

struct BadCase {
    // Serves as the scene's name, and so in its file path, and as the suffix of the test's name.
    // It must be unique in the table and made of letters, digits and underscores, as googletest
    // requires.
    const char* name;
    // The scene file; "TRACER" stands for a component that must not survive the failure.
    std::string json;
    const char* pointer; // "" when the file is not JSON at all
    // Parts that must each occur somewhere in the message; their order is not checked. The exact
    // wording is the subject of the ExactCase table.
    std::vector<const char*> expected;
    friend void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }
};

// Puts a TestTracer component wherever the word stands; 6 is the length of "TRACER". The search is
// case-sensitive and the inserted text contains "Tracer", so it is not found again and the loop
// ends. Text without the word is returned unchanged.
std::string expand(std::string json) {
    const std::string tracer = R"({"type": "TestTracer"})";
    for (auto at = json.find("TRACER"); at != std::string::npos; at = json.find("TRACER")) {
        json.replace(at, 6, tracer);
    }
    return json;
}

// `depth` objects, each the only child of the one before.
std::string deepChildren(int depth) {
    // For a depth of 1 the result is {"objects": [{"name": "N", "children": [{"name": "Leaf"}]}]}.
    // Each step adds two levels of nesting, an object and a list, so a depth of 30000 gives about
    // 60000 levels against a limit of 128. The text has to be refused for its depth without
    // exhausting the stack.
    std::string json = R"({"objects": [)";
    for (int i = 0; i < depth; ++i) {
        json += R"({"name": "N", "children": [)";
    }
    json += R"({"name": "Leaf"})";
    for (int i = 0; i < depth; ++i) {
        json += "]}";
    }
    return json + "]}";
}

// The place of an error is a JSON pointer with list positions counted from 0:
// "/objects/0/components/1/ratio" is the ratio of the second component of the first object. Most
// entries put TRACER before the fault, so that something may already be built when it is met. Text
// that cannot be parsed is reported by line and column instead, the column being that of the last
// character read: in NumberBeyondADouble the number 1e400 fills columns 41 to 45, hence 45.
const BadCase kBadCases[] = {
    {"DeepChildren",
     deepChildren(30000),
     "",
     {"malformed JSON: line 1, column ", "nesting deeper than 128 levels"}},
    {"DeepValue",
     R"({"objects": [{"name": "A", "components": [TRACER, {"type": "TestGear", "counts": )" +
         std::string(100000, '[') + std::string(100000, ']') + "}]}]}",
     "",
     {"malformed JSON: line 1, column ", "nesting deeper than 128 levels"}},
    {"NumberBeyondADouble",
     R"({"objects": [{"name": "A", "position": [1e400, 0, 0]}]})",
     "",
     {"malformed JSON: line 1, column 45: number out of range: 1e400"}},
    {"PositionBeyondAFloat",
     R"({"objects": [{"name": "A", "components": [TRACER], "position": [0, 1e39, 0]}]})",
     "/objects/0/position/1",
     {"a number within a float's range (about 3.4e38), got number 1e+39"}},
    {"FieldBeyondAFloat",
     R"({"objects": [{"name": "A", "components": [TRACER, {"type": "TestGear", "ratio": -1e39}]}]})",
     "/objects/0/components/1/ratio",
     {"within a float's range"}},
    {"AtTypeNotAString",
     R"({"objects": [{"name": "A", "components": [TRACER, {"@type": 3, "type": "point"}]}]})",
     "/objects/0/components/1/@type",
     {"the component's type name (a string), got number 3"}},
    {"TypeFieldOfATypeWithoutOne",
     R"({"objects": [{"name": "A", "components": [TRACER, {"@type": "TestGear", "type": "x"}]}]})",
     "/objects/0/components/1/type",
     {"a field of TestGear (unknown field \"type\")"}},
    {"DuplicateKey",
     R"({"objects": [{"name": "A", "components": [TRACER], "name": "B"}]})",
     "",
     {"malformed JSON: at /objects/0/name: the key \"name\" appears twice in one object"}},
    {"AbsoluteAssetPath",
     R"({"objects": [{"name": "A", "components": [TRACER, {"type": "MeshRenderer", "materials": [
        {"name": "m", "mainTexture": "/etc/hostname"}]}]}]})",
     "/objects/0/components/1/materials/0/mainTexture",
     {"an asset path inside the content directory (an absolute path)"}},
    {"AssetPathOutOfContent",
     R"({"objects": [{"name": "A", "components": [TRACER, {"type": "AudioSource",
        "clip": "../../../../etc/hostname"}]}]})",
     "/objects/0/components/1/clip",
     {"an asset path inside the content directory (a '..' step out of the content directory)"}},
    {"AssetPathTrailingSlash",
     R"({"objects": [{"name": "A", "components": [TRACER, {"type": "AudioSource",
        "clip": "textures/"}]}]})",
     "/objects/0/components/1/clip",
     {"(a trailing '/')"}},
    {"ReferenceTrailingSlash",
     R"({"objects": [{"name": "Rig", "components": [TRACER, {"type": "TestGear", "target": "Rig/"}]}]})",
     "/objects/0/components/1/target",
     {"an object path (\"Root/Child\") or null (a trailing '/')"}},
    {"EventTargetEmptyName",
     R"({"objects": [{"name": "Rig", "components": [
        {"type": "TestGear", "onShift": [{"target": "Rig//Arm", "call": "TestGear.reset"}]}]}]})",
     "/objects/0/components/0/onShift/0/target",
     {"an object path (an empty name ('//'))"}},
    {"Malformed", R"({"objects": [{"name": "A",}]})", "", {"malformed JSON", "line 1", "expected"}},
    {"TopNotObject", R"([1, 2])", "/", {"a scene {\"objects\": [...]}", "got array"}},
    {"TopUnknownKey", R"({"objects": [], "lights": []})", "/lights", {"unknown key \"lights\""}},
    {"ObjectsNotList", R"({"objects": {"name": "A"}})", "/objects", {"a list of objects"}},
    {"MissingName", R"({"objects": [{"tag": "x"}]})", "/objects/0/name", {"the object's name"}},
    {"UnknownObjectKey",
     R"({"objects": [{"name": "A", "components": [TRACER], "colour": [1, 0, 0]}]})",
     "/objects/0/colour",
     {"unknown key \"colour\""}},
    {"TwoUnknownObjectKeysNameTheFirstInKeyOrder",
     R"({"objects": [{"name": "A", "zone": 1, "components": [TRACER], "colour": [1, 0, 0]}]})",
     "/objects/0/colour",
     {"unknown key \"colour\""}},
    {"ActiveNotBool",
     R"({"objects": [{"name": "A", "active": "yes"}]})",
     "/objects/0/active",
     {"a boolean, got string \"yes\""}},
    {"PositionTooShort",
     R"({"objects": [{"name": "A", "position": [1, 2]}]})",
     "/objects/0/position",
     {"a vector [x, y, z], got array [1,2]"}},
    {"UnknownComponentType",
     R"({"objects": [{"name": "A", "components": [TRACER, {"type": "Nope"}]}]})",
     "/objects/0/components/1/type",
     {"a registered component type (unknown type \"Nope\")"}},
    {"RecordAsComponent",
     R"({"objects": [{"name": "A", "components": [{"type": "Material"}]}]})",
     "/objects/0/components/0/type",
     {"unknown type \"Material\""}},
    {"ComponentWithoutType",
     R"({"objects": [{"name": "A", "components": [{"teeth": 1}]}]})",
     "/objects/0/components/0/type",
     {"the component's type name"}},
    {"UnknownField",
     R"({"objects": [{"name": "A", "components": [TRACER, {"type": "TestGear", "teath": 3}]}]})",
     "/objects/0/components/1/teath",
     {"a field of TestGear (unknown field \"teath\")"}},
    {"IntegerOutOfRange",
     R"({"objects": [{"name": "A", "components": [{"type": "TestGear", "teeth": 3000000000}]}]})",
     "/objects/0/components/0/teeth",
     {"an integer from -2147483648 to 2147483647, got number 3000000000"}},
    {"BoolForNumber",
     R"({"objects": [{"name": "A", "components": [{"type": "TestGear", "ratio": true}]}]})",
     "/objects/0/components/0/ratio",
     {"a number, got boolean true"}},
    {"StringForVector",
     R"({"objects": [{"name": "A", "components": [{"type": "TestGear", "offset": "up"}]}]})",
     "/objects/0/components/0/offset",
     {"a vector [x, y, z], got string \"up\""}},
    {"FractionForInteger",
     R"({"objects": [{"name": "A", "components": [{"type": "TestGear", "teeth": 2.5}]}]})",
     "/objects/0/components/0/teeth",
     {"an integer, got number 2.5"}},
    {"NumberForString",
     R"({"objects": [{"name": "A", "components": [{"type": "Text", "text": 5}]}]})",
     "/objects/0/components/0/text",
     {"a string, got number 5"}},
    {"BadListElement",
     R"({"objects": [{"name": "A", "components": [{"type": "TestGear", "counts": [1, "two"]}]}]})",
     "/objects/0/components/0/counts/1",
     {"an integer, got string \"two\""}},
    {"StringForList",
     R"({"objects": [{"name": "A", "components": [{"type": "TestGear", "names": "a"}]}]})",
     "/objects/0/components/0/names",
     {"a list of a string"}},
    {"ErrorInAChild",
     R"({"objects": [{"name": "A", "components": [TRACER], "children": [
        {"name": "B", "components": [{"type": "TestGear", "x": 1}]}]}]})",
     "/objects/0/children/0/components/0/x",
     {"unknown field \"x\""}},
    {"ErrorInTheSecondRoot",
     R"({"objects": [{"name": "A", "components": [TRACER]},
        {"name": "B", "components": [TRACER, {"type": "TestGear", "label": false}]}]})",
     "/objects/1/components/1/label",
     {"a string, got boolean false"}},
    {"UnknownRecordField",
     R"({"objects": [{"name": "A", "components": [
        {"type": "MeshRenderer", "materials": [{"colour": [1, 0, 0]}]}]}]})",
     "/objects/0/components/0/materials/0/colour",
     {"a field of Material (unknown field \"colour\")"}},
    {"RecordNotObject",
     R"({"objects": [{"name": "A", "components": [
        {"type": "MeshRenderer", "materials": ["red"]}]}]})",
     "/objects/0/components/0/materials/0",
     {"an object with the record's fields, got string \"red\""}},
    {"MissingAsset",
     R"({"objects": [{"name": "A", "components": [
        {"type": "Image", "sprite": "textures/missing.png"}]}]})",
     "/objects/0/components/0/sprite",
     {"content/textures/missing.png not found"}},
    {"UnresolvedReference",
     R"({"objects": [{"name": "Rig", "components": [TRACER,
        {"type": "TestGear", "target": "Rig/Nowhere"}]}]})",
     "/objects/0/components/1/target",
     {"a path to an object (nothing is at \"Rig/Nowhere\")"}},
    {"ReferenceLacksComponent",
     R"({"objects": [{"name": "Rig", "components": [TRACER,
        {"type": "TestGear", "caption": "Rig"}]}]})",
     "/objects/0/components/1/caption",
     {"an object with a Text component (\"Rig\" has none)"}},
    {"ReferenceNotAPath",
     R"({"objects": [{"name": "Rig", "components": [
        {"type": "TestGear", "target": 5}]}]})",
     "/objects/0/components/0/target",
     {"an object path", "got number 5"}},
    {"BadReferenceInList",
     R"({"objects": [{"name": "Rig", "components": [
        {"type": "TestGear", "stops": ["Rig", "Gone"]}]}]})",
     "/objects/0/components/0/stops/1",
     {"nothing is at \"Gone\""}},
    {"EventNotList",
     R"({"objects": [{"name": "Rig", "components": [
        {"type": "TestGear", "onShift": {"target": "Rig"}}]}]})",
     "/objects/0/components/0/onShift",
     {"a list of actions"}},
    {"EventUnknownType",
     R"({"objects": [{"name": "Rig", "components": [
        {"type": "TestGear", "onShift": [{"target": "Rig", "call": "Nope.fire"}]}]}]})",
     "/objects/0/components/0/onShift/0/call",
     {"a registered component type (unknown type \"Nope\")"}},
    {"EventUnknownOperation",
     R"({"objects": [{"name": "Rig", "components": [
        {"type": "TestGear", "onShift": [{"target": "Rig", "call": "TestGear.explode"}]}]}]})",
     "/objects/0/components/0/onShift/0/call",
     {"an operation of TestGear (unknown operation \"explode\")"}},
    {"EventCallWithoutDot",
     R"({"objects": [{"name": "Rig", "components": [
        {"type": "TestGear", "onShift": [{"target": "Rig", "call": "reset"}]}]}]})",
     "/objects/0/components/0/onShift/0/call",
     {"\"Type.operation\"", "got string \"reset\""}},
    {"EventWrongArgType",
     R"({"objects": [{"name": "Rig", "components": [
        {"type": "TestGear", "onShift": [{"target": "Rig", "call": "TestGear.shift",
                                          "arg": "three"}]}]}]})",
     "/objects/0/components/0/onShift/0/arg",
     {"an integer argument for TestGear.shift, got string \"three\""}},
    {"EventIntegerArgOutOfRange",
     R"({"objects": [{"name": "Rig", "components": [
        {"type": "TestGear", "onShift": [{"target": "Rig", "call": "TestGear.shift",
                                          "arg": 3000000000}]}]}]})",
     "/objects/0/components/0/onShift/0/arg",
     {"an integer from -2147483648 to 2147483647, got number 3000000000"}},
    {"EventArgForNoArgOperation",
     R"({"objects": [{"name": "Rig", "components": [
        {"type": "TestGear", "onShift": [{"target": "Rig", "call": "TestGear.reset",
                                          "arg": 1}]}]}]})",
     "/objects/0/components/0/onShift/0/arg",
     {"no argument for TestGear.reset"}},
    {"EventMissingArg",
     R"({"objects": [{"name": "Rig", "components": [
        {"type": "TestGear", "onShift": [{"target": "Rig", "call": "TestGear.setLocked"}]}]}]})",
     "/objects/0/components/0/onShift/0/arg",
     {"a boolean argument for TestGear.setLocked"}},
    {"EventSetActiveWithNumber",
     R"({"objects": [{"name": "Rig", "components": [
        {"type": "TestGear", "onShift": [{"target": "Rig", "call": "Object.setActive",
                                          "arg": 1}]}]}]})",
     "/objects/0/components/0/onShift/0/arg",
     {"a boolean argument for Object.setActive"}},
    {"EventUnknownObjectOperation",
     R"({"objects": [{"name": "Rig", "components": [
        {"type": "TestGear", "onShift": [{"target": "Rig", "call": "Object.destroy"}]}]}]})",
     "/objects/0/components/0/onShift/0/call",
     {"Object.setActive (the only operation of Object)"}},
    {"EventUnresolvedTarget",
     R"({"objects": [{"name": "Rig", "components": [TRACER,
        {"type": "TestGear", "onShift": [{"target": "Ghost", "call": "TestGear.reset"}]}]}]})",
     "/objects/0/components/1/onShift/0/target",
     {"a path to an object (nothing is at \"Ghost\")"}},
    {"EventTargetLacksComponent",
     R"({"objects": [{"name": "Rig", "components": [
        {"type": "TestGear", "onShift": [{"target": "Rig", "call": "Slider.setValue",
                                          "arg": 1}]}]}]})",
     "/objects/0/components/0/onShift/0/target",
     {"an object with a Slider component (\"Rig\" has none)"}},
    {"EventUnknownKey",
     R"({"objects": [{"name": "Rig", "components": [
        {"type": "TestGear", "onShift": [{"target": "Rig", "call": "TestGear.reset",
                                          "args": 1}]}]}]})",
     "/objects/0/components/0/onShift/0/args",
     {"unknown key \"args\""}},
};

// Writes a build of two scenes: "Base", which is good and holds one recorded object, and the
// faulty one under the case's own name. The good one has to be there first, so that a failed load
// has a scene to leave standing.
class BadSceneFileTest : public SceneFileTest, public ::testing::WithParamInterface<BadCase> {
protected:
    void SetUp() override {
        SceneFileTest::SetUp();
        std::vector<std::pair<std::string, std::string>> scenes{
            {"Base",
             R"({"objects": [{"name": "Marker", "components": [{"type": "TestRecorder"}]}]})"}};
        // The tracer entries are filled in here, not in the table, so the table stays readable.
        scenes.emplace_back(GetParam().name, expand(GetParam().json));
        writeBuild(scenes);
    }
};

TEST_P(BadSceneFileTest, NamesFilePointerAndExpectationAndLeavesThePreviousScene) {
    const BadCase& c = GetParam();
    loadNow("Base");
    ASSERT_FALSE(engine().takeLoadError());
    eng::GameObject* marker = engine().find("Marker");
    ASSERT_NE(marker, nullptr);
    // Drops what Marker logged while Base was loading, awake and start among it, so that the last
    // check of the test sees just what happens from the bad load on.
    calls().clear();

    loadNow(c.name);
    auto error = engine().takeLoadError();
    ASSERT_TRUE(error) << "the bad file loaded";
    EXPECT_FALSE(engine().takeLoadError()) << "taking the error clears it";
    const std::string& message = *error;
    EXPECT_TRUE(contains(message, scenePath(c.name) + ": ")) << message;
    // The pointer is "" for text that could not be parsed; its first character is then the
    // terminating zero and the check is skipped. Otherwise the place must be followed directly by
    // ": expected ".
    if (*c.pointer) {
        EXPECT_TRUE(contains(message, std::string(": at ") + c.pointer + ": expected ")) << message;
    }
    for (const char* part : c.expected) {
        EXPECT_TRUE(contains(message, part)) << "missing \"" << part << "\" in: " << message;
    }
    // The message handed to the caller must appear in the log as well, in the same words.
    EXPECT_TRUE(enginetest::logged(message));

    // All or nothing: the previous scene stays, untouched; nothing of the bad file survives.
    EXPECT_EQ(engine().activeScene().name(), "Base");
    // The pointer is compared, not just the name: an equal address shows the old object was kept,
    // where a scene thrown away and loaded again would have a new one.
    EXPECT_EQ(engine().find("Marker"), marker);
    EXPECT_EQ(engine().activeScene().roots().size(), 1u);
    // "A" and "Rig" are the root names used most in the table. A leftover with another name, such
    // as the "N" of DeepChildren, is caught by the count of one root above.
    EXPECT_EQ(engine().findByPath("A"), nullptr);
    EXPECT_EQ(engine().findByPath("Rig"), nullptr);
    EXPECT_EQ(Tracer::alive(), 0) << "objects of the failed file are still alive";
    // Marker goes through one ordinary frame: no onDisable, which would mean the scene was being
    // taken down, and no second awake or start, which would mean it was built anew.
    EXPECT_EQ(calls(), (Calls{"Marker.update", "Marker.lateUpdate", "Marker.onGui"}));
}

// The function names each test after its case instead of its index, so a failing case can be run
// by itself with a filter.
INSTANTIATE_TEST_SUITE_P(Files, BadSceneFileTest, ::testing::ValuesIn(kBadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneFileTest, SerializedObjectReadsBackTheSame) {
    eng::GameObject& truck = engine().createObject("Truck");
    truck.setTag("Player");
    truck.setActive(false);
    truck.transform().setLocalPosition({1, 2, 3});
    Gear& g = truck.addComponent<Gear>();
    g.label = "cab";
    g.counts = {4, 5};
    // serialize() gives the object in the form files use, so the keys checked below are the ones a
    // scene author would write.
    const eng::Json j = eng::SceneFile::serialize(truck);
    EXPECT_EQ(j["name"], "Truck");
    EXPECT_EQ(j["tag"], "Player");
    EXPECT_EQ(j["active"], false);
    EXPECT_EQ(j["position"], eng::Json::parse("[1.0, 2.0, 3.0]"));
    // One component means that the transform is not listed among them; its position stands as a
    // key of the object itself.
    ASSERT_EQ(j["components"].size(), 1u);
    EXPECT_EQ(j["components"][0]["type"], "TestGear");
    EXPECT_EQ(j["components"][0]["label"], "cab");
    EXPECT_EQ(j["components"][0]["counts"], eng::Json::parse("[4, 5]"));
}

} // namespace

namespace {

// The original sits one level down, at "Trailer/Crate", whereas the copy is a root. Paths taken
// from the original would therefore not fit the copy, and references have to be redirected by
// whether they point inside the copied part.
TEST_F(SceneFileTest, CopyOfAChildObjectRefersIntoItselfNotIntoTheOriginal) {
    eng::GameObject& trailer = engine().createObject("Trailer");
    eng::GameObject& crate = engine().createObject("Crate", &trailer);
    eng::GameObject& lid = engine().createObject("Lid", &crate);
    Gear& g = crate.addComponent<Gear>();
    g.target = &lid;
    // The list mixes both cases: the copied object itself, which must become the copy, and its
    // parent, which is not copied.
    g.stops = {&crate, &trailer};
    eng::GameObject* copy = eng::instantiate(crate, {0, 0, 5}, eng::Quat::identity());
    ASSERT_NE(copy, nullptr);
    // The copy does not join the original's parent; it stands at the top of the scene.
    EXPECT_EQ(copy->parent(), nullptr);
    Gear* cg = copy->getComponent<Gear>();
    ASSERT_NE(cg, nullptr);
    ASSERT_TRUE(cg->target);
    // The new Lid is recognised by its parent: the original one belongs to crate, the copied one
    // to copy.
    EXPECT_EQ(cg->target->parent(), copy);
    ASSERT_EQ(cg->stops.size(), 2u);
    EXPECT_EQ(cg->stops[0].get(), copy);
    EXPECT_EQ(cg->stops[1].get(), &trailer) << "references outside the copy stay as they were";
}

} // namespace

namespace {

TEST_F(SceneFileTest, SubclassTakesOverTheFieldsAndOperationsOfItsBase) {
    // The first action calls shift, which Gear registered, under the subclass's name; the second
    // calls reset under the base's name on the same object. User holds a reference to Big, which
    // lies before it in the file.
    writeBuild({{"Shop", R"({"objects": [
        {"name": "Big", "components": [{"type": "TestBigGear", "teeth": 40, "torque": 2.5,
            "onShift": [{"target": "Big", "call": "TestBigGear.shift", "arg": 5},
                        {"target": "Big", "call": "TestGear.reset"}]}]},
        {"name": "User", "components": [{"type": "TestGear", "target": "Big"}]}]})"}});
    loadNow("Shop");
    ASSERT_FALSE(engine().takeLoadError());
    auto* big = engine().findByPath("Big")->getComponent<BigGear>();
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->teeth, 40);
    EXPECT_FLOAT_EQ(big->torque, 2.5f);
    // The name reported is the one of the registered subclass, even though most of its fields come
    // from the base.
    EXPECT_EQ(big->typeName(), "TestBigGear");
    big->onShift.invoke();
    EXPECT_EQ(calls(), (Calls{"shift 5", "reset"}))
        << "an event naming the base type reaches the subclass too";
    // The base's field is found through the subclass's own entry, and self() must give an object
    // from which that field reads correctly: teeth comes back as 40.
    const eng::TypeInfo* info = big->typeInfo();
    EXPECT_EQ(info->field("teeth")->write(info->self(*big)), eng::Json(40));
}

} // namespace

namespace {

// The whole message of a bad file, word for word: the file, the JSON pointer of the value and
// what was expected, whichever way the file is read (the quick reader for good JSON, the
// checking parse for the rest). `message` follows "FILE: ".
struct ExactCase {
    // Used as scene name, file name and test suffix alike, so it has to be unique within this
    // table and valid in a googletest name.
    const char* name;
    std::string json;
    const char* message;
    // A file of one root, "Rig": also read as a prefab, where the place starts at /object.
    bool onePrefab = false;
    friend void PrintTo(const ExactCase& c, std::ostream* os) { *os << c.name; }
};

// The columns can be worked out. In TooDeep the run of brackets starts at column 74, inside 5 open
// levels, so bracket 124 makes level 129, the first above the limit, at column 73 + 124 = 197. In
// IntegerBeyondSixtyFourBits the value is 2 to the power 64, one more than an unsigned 64-bit
// integer holds, so it is read as a double and shown as 1.8446744073709552e+19. In
// ObjectForAVector the keys are shown sorted, x, y, z, though the text has z first.
const ExactCase kExactCases[] = {
    {"WrongType",
     R"({"objects": [{"name": "Rig", "components": [{"type": "TestGear", "teeth": "many"}]}]})",
     "at /objects/0/components/0/teeth: expected an integer, got string \"many\"", true},
    {"WrongTypeInAChildList",
     R"({"objects": [{"name": "Rig", "children": [{"name": "Arm"}, {"name": "Hand",
        "components": [TRACER, {"type": "TestGear", "names": ["a", 2]}]}]}]})",
     "at /objects/0/children/1/components/1/names/1: expected a string, got number 2", true},
    {"MissingName", R"({"objects": [{"name": "Rig"}, {"tag": "Cargo"}]})",
     "at /objects/1/name: expected the object's name (a string), got null null"},
    {"NameNotAString", R"({"objects": [{"name": ["Rig"]}]})",
     "at /objects/0/name: expected the object's name (a string), got array [\"Rig\"]"},
    {"MissingType", R"({"objects": [{"name": "Rig", "components": [{"teeth": 1}]}]})",
     "at /objects/0/components/0/type: expected the component's type name (a string), got null "
     "null",
     true},
    {"UnknownComponent",
     R"({"objects": [{"name": "Rig", "components": [TRACER, {"type": "Gearbox"}]}]})",
     "at /objects/0/components/1/type: expected a registered component type (unknown type "
     "\"Gearbox\")",
     true},
    {"UnknownField",
     R"({"objects": [{"name": "Rig", "components": [{"type": "TestGear", "tooth": 1}]}]})",
     "at /objects/0/components/0/tooth: expected a field of TestGear (unknown field \"tooth\")",
     true},
    {"BadReference",
     R"({"objects": [{"name": "Rig", "components": [TRACER,
        {"type": "TestGear", "target": "Rig/Nowhere"}]}]})",
     "at /objects/0/components/1/target: expected a path to an object (nothing is at "
     "\"Rig/Nowhere\")",
     true},
    {"BadReferenceInAList",
     R"({"objects": [{"name": "Rig", "components": [TRACER,
        {"type": "TestGear", "stops": ["Rig", null, "Rig/Gone"]}]}]})",
     "at /objects/0/components/1/stops/2: expected a path to an object (nothing is at "
     "\"Rig/Gone\")",
     true},
    {"ReferenceWithoutTheComponent",
     R"({"objects": [{"name": "Rig", "components": [{"type": "TestGear", "caption": "Rig"}]}]})",
     "at /objects/0/components/0/caption: expected an object with a Text component (\"Rig\" has "
     "none)",
     true},
    {"BadEventTarget",
     R"({"objects": [{"name": "Rig", "components": [
        {"type": "TestGear", "onShift": [{"target": "Rig", "call": "TestGear.reset"},
                                         {"target": "Ghost", "call": "TestGear.reset"}]}]}]})",
     "at /objects/0/components/0/onShift/1/target: expected a path to an object (nothing is at "
     "\"Ghost\")",
     true},
    {"ObjectForAVector", R"({"objects": [{"name": "Rig", "scale": {"z": 1, "x": 2, "y": [3]}}]})",
     "at /objects/0/scale: expected a vector [x, y, z], got object {\"x\":2,\"y\":[3],\"z\":1}",
     true},
    {"LongStringForANumber",
     R"({"objects": [{"name": "Rig", "components": [{"type": "TestGear", "ratio": ")" +
         std::string(100, 'x') + R"("}]}]})",
     "at /objects/0/components/0/ratio: expected a number, got string "
     "\"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...",
     true},
    {"FloatOutOfRange", R"({"objects": [{"name": "Rig", "position": [0, 0, -1e39]}]})",
     "at /objects/0/position/2: expected a number within a float's range (about 3.4e38), got "
     "number -1e+39",
     true},
    {"IntegerBeyondSixtyFourBits",
     R"({"objects": [{"name": "Rig", "components": [
        {"type": "TestGear", "teeth": 18446744073709551616}]}]})",
     "at /objects/0/components/0/teeth: expected an integer, got number 1.8446744073709552e+19",
     true},
    {"UnknownTopKey", R"({"objects": [], "objcts": []})",
     "at /objcts: expected only the key \"objects\" at the top (unknown key \"objcts\")"},
    {"UnknownRecordField",
     R"({"objects": [{"name": "Rig", "components": [
        {"type": "MeshRenderer", "materials": [{"name": "paint"}, {"colour": 1}]}]}]})",
     "at /objects/0/components/0/materials/1/colour: expected a field of Material (unknown "
     "field \"colour\")",
     true},
    // A repeated key is the text's own error and comes first, wherever the build would fail.
    {"RepeatedKeyAfterABuildError",
     R"({"objects": [{"name": "A", "components": [{"type": "Gearbox"}]},
                     {"name": "B", "components": [{"type": "TestGear", "teeth": 1, "teeth": 2}]}]})",
     "malformed JSON: at /objects/1/components/0/teeth: the key \"teeth\" appears twice in one "
     "object"},
    {"RepeatedTopKey", R"({"objects": [], "objects": []})",
     "malformed JSON: at /objects: the key \"objects\" appears twice in one object"},
    {"NumberBeyondADouble", R"({"objects": [{"name": "A", "layer": -1e400}]})",
     "malformed JSON: line 1, column 42: number out of range: -1e400"},
    {"SyntaxError", "{\"objects\": [\n  {\"name\": \"A\" \"tag\": \"x\"}]}",
     "malformed JSON: line 2, column 20: syntax error while parsing object - unexpected string "
     "literal; expected '}'"},
    {"TooDeep",
     R"({"objects": [{"name": "A", "components": [{"type": "TestGear", "counts": )" +
         std::string(200, '[') + std::string(200, ']') + "}]}]}",
     "malformed JSON: line 1, column 197: nesting deeper than 128 levels of arrays and objects"},
};

class ExactMessageTest : public SceneFileTest, public ::testing::WithParamInterface<ExactCase> {};

TEST_P(ExactMessageTest, BadSceneFileNamesFileAndPointerWordForWord) {
    const ExactCase& c = GetParam();
    // The faulty scene is the whole build here, with no good scene before it, so the failure is
    // also checked where there is nothing earlier to keep.
    writeBuild({{c.name, expand(c.json)}});
    loadNow(c.name);
    auto error = engine().takeLoadError();
    ASSERT_TRUE(error) << "the bad file loaded";
    // Compared as a whole, so a change to the wording of any message in the loader has to be made
    // in the table too.
    EXPECT_EQ(*error, scenePath(c.name) + ": " + c.message);
    EXPECT_EQ(Tracer::alive(), 0) << "objects of the failed file are still alive";
    EXPECT_EQ(engine().findByPath("Rig"), nullptr);

    // The same file as a prefab names the same place under /object.
    if (c.onePrefab) {
        // Rewrites the scene text into a prefab: {"objects": [{"name": "Rig", ...}]} becomes
        // {"object": {"name": "Rig", ...}}. This works for a case whose single root begins with
        // exactly this text, spaces included.
        const std::string_view sceneStart = R"({"objects": [{"name": "Rig")";
        std::string prefab = expand(c.json);
        // Guards the cuts below: a case marked for this step but written with another beginning or
        // end stops here instead of yielding garbled JSON and a misleading message.
        ASSERT_TRUE(prefab.starts_with(sceneStart) && prefab.ends_with("]}"));
        prefab = R"({"object": {"name": "Rig")" + prefab.substr(sceneStart.size());
        // The closing "]}" of the list and the scene shrinks to "}", as the prefab has no list to
        // close.
        prefab.replace(prefab.size() - 2, 2, "}");
        writeFile("resources/Copy.json", prefab);
        EXPECT_EQ(eng::instantiate("Copy"), nullptr);
        auto prefabError = engine().takeLoadError();
        ASSERT_TRUE(prefabError);
        std::string expected = c.message;
        // The 10 characters of "/objects/0" give way to "/object", so "at
        // /objects/0/components/0/teeth" becomes "at /object/components/0/teeth". A marked case
        // must have that text in its message; replace() throws if find() comes back empty-handed.
        expected.replace(expected.find("/objects/0"), 10, "/object");
        EXPECT_EQ(*prefabError, (dir() / "resources" / "Copy.json").string() + ": " + expected);
        // The list still holds the handles from the scene attempt, so this covers the tracers of
        // both attempts.
        EXPECT_EQ(Tracer::alive(), 0);
    }
}

// Each test carries the name of its case, which makes a failure readable without looking up an
// index in the table.
INSTANTIATE_TEST_SUITE_P(Files, ExactMessageTest, ::testing::ValuesIn(kExactCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
