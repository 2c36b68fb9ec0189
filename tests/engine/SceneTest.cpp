// Scene loads, persistent objects, finding objects, and weak handles.
#include "EngineTestSupport.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/UI.h"

namespace {

using enginetest::calls;
using enginetest::callsSince;
using enginetest::note;
using enginetest::Recorder;
using Calls = std::vector<std::string>;

// The one instance survives scene loads; a duplicate that a later scene brings
// destroys itself at once from its awake.
class Single : public eng::Component {
public:
    // Weak handle shared by the whole test program. It tests false once the instance is dead, so
    // awake can tell a live original from one that has gone. It outlives a single test, which is
    // why SetUp clears it.
    static inline eng::Handle<Single> instance;
    void awake() override {
        // The first Single to wake finds the handle empty and falls through to claim it. One that
        // wakes later, while the first is alive, takes this branch.
        if (instance && instance.get() != this) {
            note(*this, "duplicate");
            // The destroy must be immediate. A deferred one would leave the duplicate alive for
            // the rest of the frame, where a later awake such as the one in Probe could still find
            // it. The return after it keeps the duplicate from overwriting instance and making
            // itself persistent.
            eng::destroyImmediate(gameObject());
            return;
        }
        instance = this;
        // Takes the object out of the active scene and into the engine's persistent scene, so
        // unloading the scene that brought it no longer touches it.
        eng::dontDestroyOnLoad(gameObject());
    }
    void onDestroy() override { note(*this, "onDestroy"); }
};

// Looks around from its awake, after the objects before it in the file woke.
class Probe : public eng::Component {
public:
    // The result depends on file order: in Road the object with this component stands after the
    // second Keeper, so that duplicate has already woken and destroyed itself when these finds
    // run.
    void awake() override {
        Single* found = eng::findObjectOfType<Single>();
        eng::GameObject* byName = eng::find("Keeper");
        eng::GameObject* byTag = eng::findWithTag("Keep");
        sawInstance = found && found == Single::instance.get();
        // The persistence check is what tells the two Keepers apart, since they share name and
        // tag. Finds look at the active scene before the persistent one, so a duplicate that was
        // still findable would be returned first and make this false.
        sawPersistent = byName && byName->isPersistent() && byTag == byName;
        sawScene = eng::Scenes::activeName();
    }
    // The results are static so that a test can read them after the frame without having to reach
    // the component that a scene load created.
    static inline bool sawInstance = false;
    static inline bool sawPersistent = false;
    static inline std::string sawScene;
};

// Asks for the next scene from its update.
class Loader : public eng::Component {
public:
    void update() override {
        // Update runs again in later frames. The flag limits this component to one request, so it
        // does not keep a load pending for as long as it lives.
        if (!asked) {
            asked = true;
            eng::Scenes::load("Road");
        }
    }
    bool asked = false;
};

class SceneTest : public enginetest::EngineTest {
protected:
    // Registers the component types under the names that the scene JSON below uses, so this has to
    // come before any test loads a scene.
    void SetUp() override {
        EngineTest::SetUp();
        auto& r = eng::TypeRegistry::global();
        r.component<Single>("TestSingle");
        r.component<Probe>("TestProbe");
        r.component<Loader>("TestLoader");
        // These statics keep their values from the test before. A leftover instance or a true flag
        // could make the next test take the wrong branch or pass without Probe having run.
        Single::instance = nullptr;
        Probe::sawInstance = false;
        Probe::sawPersistent = false;
        Probe::sawScene.clear();
        // List order gives the build index: Yard is 0, Road 1 and Depot 2. Yard and Road both
        // carry a Keeper, so going from one to the other brings in a duplicate. Within Keeper,
        // TestSingle stands before TestRecorder, so a duplicate is gone before its recorder can
        // note an awake.
        writeBuild({{"Yard", R"({"objects": [
                        {"name": "Keeper", "tag": "Keep", "components": [
                            {"type": "TestSingle"}, {"type": "TestRecorder"}]},
                        {"name": "Crate", "components": [{"type": "TestRecorder"}]}]})"},
                    {"Road", R"({"objects": [
                        {"name": "Keeper", "tag": "Keep", "components": [
                            {"type": "TestSingle"}, {"type": "TestRecorder"}]},
                        {"name": "Look", "components": [{"type": "TestProbe"}]},
                        {"name": "Sign", "components": [{"type": "TestRecorder"}]}]})"},
                    {"Depot", R"({"objects": [
                        {"name": "Hand", "components": [{"type": "TestLoader"}]}]})"}});
    }
};

TEST_F(SceneTest, LoadIsAppliedAtTheStartOfTheNextFrame) {
    EXPECT_EQ(eng::Scenes::activeName(), "");
    // With no scene loaded the name is empty and the index is -1, which cannot be confused with 0,
    // the index of the first scene in the list.
    EXPECT_EQ(eng::Scenes::activeBuildIndex(), -1);
    eng::Scenes::load("Yard");
    // A load only leaves a request. Until the next runFrame nothing from Yard exists, which is why
    // Crate cannot be found yet.
    EXPECT_TRUE(engine().sceneLoadPending());
    EXPECT_EQ(engine().find("Crate"), nullptr);
    engine().runFrame();
    EXPECT_FALSE(engine().sceneLoadPending());
    EXPECT_EQ(eng::Scenes::activeName(), "Yard");
    EXPECT_EQ(eng::Scenes::activeBuildIndex(), 0);
    ASSERT_NE(engine().find("Crate"), nullptr);
    // Built, woken, enabled and started in the frame that applied the load.
    EXPECT_EQ(calls(),
              (Calls{"Keeper.awake", "Keeper.onEnable", "Crate.awake", "Crate.onEnable",
                     "Keeper.start", "Crate.start", "Keeper.update", "Crate.update",
                     "Keeper.lateUpdate", "Crate.lateUpdate", "Keeper.onGui", "Crate.onGui"}));
    loadNow("Road");
    EXPECT_EQ(eng::Scenes::activeName(), "Road");
    EXPECT_EQ(eng::Scenes::activeBuildIndex(), 1);
}

TEST_F(SceneTest, LoadRequestedDuringAFrameWaitsForTheNextOne) {
    loadNow("Depot"); // the loader starts and asks in the update of this same frame
    // Hand asked for Road in the update of the frame that brought Depot in. The request stays
    // pending to the end of that frame, so the object whose update is running is not destroyed
    // under it.
    EXPECT_EQ(eng::Scenes::activeName(), "Depot");
    EXPECT_TRUE(engine().sceneLoadPending());
    EXPECT_NE(engine().find("Hand"), nullptr);
    engine().runFrame();
    EXPECT_EQ(eng::Scenes::activeName(), "Road");
    EXPECT_EQ(engine().find("Hand"), nullptr);
}

TEST_F(SceneTest, PersistentObjectsSurviveWhileTheRestAreDisabledAndDestroyed) {
    loadNow("Yard");
    eng::GameObject* keeper = engine().find("Keeper");
    ASSERT_NE(keeper, nullptr);
    EXPECT_TRUE(keeper->isPersistent());
    // Persistence is a matter of which scene owns the object: Keeper came from Yard's file but now
    // belongs to the persistent scene.
    EXPECT_EQ(keeper->scene(), &engine().persistentScene());
    eng::Handle<eng::GameObject> keeperHandle(keeper);
    eng::Handle<eng::GameObject> crate(engine().find("Crate"));
    // Remembers how many calls were logged so far, so that the checks below see only what the
    // second load caused and not the start-up calls of Yard.
    const std::size_t before = calls().size();

    loadNow("Road");
    EXPECT_TRUE(keeperHandle);
    EXPECT_FALSE(crate);
    const Calls after = callsSince(before);
    // The old scene goes first, then the new one wakes; its duplicate keeper destroys itself.
    ASSERT_GE(after.size(), 3u);
    EXPECT_EQ(after[0], "Crate.onDisable");
    EXPECT_EQ(after[1], "Crate.onDestroy");
    EXPECT_EQ(after[2], "Keeper.duplicate");
    // The log holds object names only, so these counts cover both Keepers. Zero onDisable means
    // that the survivor was not switched off during the load and that the duplicate's recorder was
    // never enabled and then disabled.
    EXPECT_EQ(std::count(after.begin(), after.end(), "Keeper.onDisable"), 0);
    EXPECT_EQ(std::count(after.begin(), after.end(), "Keeper.start"), 0)
        << "the duplicate keeper never started";
    // The surviving keeper goes on updating.
    EXPECT_EQ(std::count(after.begin(), after.end(), "Keeper.update"), 1);
    // Exactly one update shows that the frame which applied the load also ran the new scene's
    // objects once.
    EXPECT_EQ(std::count(after.begin(), after.end(), "Sign.update"), 1);
}

TEST_F(SceneTest, DuplicateDestroyedAtOnceInAwakeIsDeadForLaterFindsInTheSameFrame) {
    loadNow("Yard");
    Single* original = Single::instance.get();
    ASSERT_NE(original, nullptr);
    loadNow("Road");
    EXPECT_EQ(Probe::sawScene, "Road");
    EXPECT_TRUE(Probe::sawInstance) << "findObjectOfType found the destroyed duplicate";
    EXPECT_TRUE(Probe::sawPersistent) << "find/findWithTag found the destroyed duplicate";
    EXPECT_EQ(Single::instance.get(), original);
    EXPECT_EQ(eng::findObjectOfType<Single>(), original);
    // Road's file lists three roots, Keeper, Look and Sign. The duplicate Keeper is gone and the
    // original lives in the persistent scene, so two remain here.
    EXPECT_EQ(engine().activeScene().roots().size(), 2u);
    EXPECT_EQ(engine().findByPath("Keeper"), &original->gameObject());
}

TEST_F(SceneTest, LoadingANameOutsideTheBuildListKeepsTheSceneAndReportsIt) {
    loadNow("Yard");
    loadNow("Nowhere");
    // The failed request must leave the current scene whole: the name is looked up before anything
    // is unloaded, so Crate is still there.
    EXPECT_EQ(eng::Scenes::activeName(), "Yard");
    EXPECT_NE(engine().find("Crate"), nullptr);
    auto error = engine().takeLoadError();
    ASSERT_TRUE(error);
    EXPECT_TRUE(enginetest::contains(*error, "\"Nowhere\" is not in the build list")) << *error;
    // Taking the error also clears it, so a second call returns nothing and one failure is not
    // reported twice.
    EXPECT_FALSE(engine().takeLoadError());
}

TEST_F(SceneTest, BuildListIsReadFromContent) {
    EXPECT_EQ(engine().buildList(), (std::vector<std::string>{"Yard", "Road", "Depot"}));
    writeFile("build.json", R"({"scenes": ["Yard", 7]})");
    eng::EngineConfig config;
    config.contentDir = dir();
    // A second engine reads the changed file, which leaves the fixture's own engine and the list
    // it has already read alone.
    eng::Engine fresh(config);
    try {
        fresh.loadBuildList();
        FAIL() << "a number in the build list was accepted";
    } catch (const eng::ContentError& e) {
        // The place in the message is a zero-based path into the JSON: the 7 is the second entry
        // of scenes, hence /scenes/1.
        EXPECT_TRUE(enginetest::contains(e.what(), "build.json: at /scenes/1")) << e.what();
    }
}

TEST_F(SceneTest, SiblingsDestroyedInOneFrameLeaveTheRestInOrder) {
    eng::GameObject& parent = engine().createObject("Parent");
    std::vector<eng::GameObject*> children;
    for (int i = 0; i < 10; ++i) {
        children.push_back(&engine().createObject("C" + std::to_string(i), &parent));
    }
    eng::GameObject& rootA = engine().createObject("RootA");
    eng::GameObject& rootB = engine().createObject("RootB");
    // Marks C0, C2, C4, C6 and C8. Destroy is deferred, so the pointers in children stay valid
    // through the loop and the removals from the parent's list happen together in runFrame.
    for (int i = 0; i < 10; i += 2) {
        engine().destroy(*children[static_cast<std::size_t>(i)]);
    }
    engine().destroy(rootA);
    // The parent goes in the same sweep as some of its children, after them.
    eng::GameObject& doomed = engine().createObject("Doomed");
    eng::GameObject& doomedChild = engine().createObject("Child", &doomed);
    // The child is now due for destruction twice over, by its own request and as part of Doomed.
    // The sweep has to cope with a parent whose child has already gone.
    engine().destroy(doomedChild);
    engine().destroy(doomed);
    engine().runFrame();

    std::vector<std::string> left;
    for (const eng::GameObject* child : parent.children()) {
        left.push_back(child->name());
    }
    EXPECT_EQ(left, (std::vector<std::string>{"C1", "C3", "C5", "C7", "C9"}));
    EXPECT_EQ(engine().findByPath("Parent/C2"), nullptr);
    // The survivor must still be the same object, not merely one with the same name, after its
    // neighbours on both sides were removed.
    EXPECT_EQ(engine().findByPath("Parent/C3"), children[3]);
    EXPECT_EQ(engine().find("RootA"), nullptr);
    EXPECT_EQ(engine().find("Doomed"), nullptr);
    EXPECT_EQ(engine().find("RootB"), &rootB);
}

TEST_F(SceneTest, ABadBuildListIsRefusedWithItsPlace) {
    // Pairs a build file with the full message it must cause. The message starts with the file
    // name because the check below joins it to the content directory, giving the complete path
    // followed by the place and the reason.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"scenes": ["Yard"], "scene": ["Road"]})",
         "build.json: at /scene: expected only the key \"scenes\" at the top (unknown key "
         "\"scene\")"},
        {R"({"scenes": ["Yard", "/elsewhere/Evil"]})",
         "build.json: at /scenes/1: expected a scene name inside content/scenes (an absolute "
         "path)"},
        {R"({"scenes": ["../../Yard"]})",
         "build.json: at /scenes/0: expected a scene name inside content/scenes (a '..' step out "
         "of the content directory)"},
        {R"({"scenes": ["Yard/"]})", "build.json: at /scenes/0: expected a scene name inside "
                                     "content/scenes (a trailing '/')"},
        {R"({"scenes": ["Yard"], "scenes": ["Road"]})",
         "build.json: malformed JSON: at /scenes: the key \"scenes\" appears twice in one object"},
    };
    for (const auto& [json, message] : cases) {
        // Adds the JSON to a failure message inside this loop, which shows which case failed.
        SCOPED_TRACE(json);
        writeFile("build.json", json);
        eng::EngineConfig config;
        config.contentDir = dir();
        eng::Engine fresh(config);
        try {
            fresh.loadBuildList();
            // Records the failure without leaving the test, unlike FAIL, so the remaining cases
            // still run.
            ADD_FAILURE() << "accepted";
        } catch (const eng::ContentError& e) {
            EXPECT_EQ(std::string(e.what()), (dir() / message).string()) << e.what();
        }
    }
}

// --- finds ----------------------------------------------------------------------------------

class FindTest : public enginetest::EngineTest {};

TEST_F(FindTest, FindsTheFirstActiveMatchInHierarchyOrderWithPersistentObjectsLast) {
    // Created first on purpose: if finds went by age, this object would win. Being persistent puts
    // it behind the matches in the active scene.
    eng::GameObject& kept = engine().createObject("Truck");
    kept.setTag("Player");
    kept.addComponent<eng::Text>();
    engine().dontDestroyOnLoad(kept);

    eng::GameObject& a = engine().createObject("A");
    eng::GameObject& a1 = engine().createObject("Truck", &a);
    a1.setTag("Player");
    auto& text = a1.addComponent<eng::Text>();
    eng::GameObject& b = engine().createObject("Truck");
    b.setTag("Player");
    b.addComponent<eng::Text>();

    // A's child comes before the later root B, and both before the persistent one.
    EXPECT_EQ(engine().find("Truck"), &a1);
    EXPECT_EQ(engine().findWithTag("Player"), &a1);
    EXPECT_EQ(engine().findObjectOfType<eng::Text>(), &text);

    // Disabled components still count; inactive objects do not.
    text.setEnabled(false);
    EXPECT_EQ(engine().findObjectOfType<eng::Text>(), &text);
    // Only the parent is switched off. Its child a1 was not touched itself but counts as inactive
    // through A, so the finds move on to b.
    a.setActive(false);
    EXPECT_EQ(engine().find("Truck"), &b);
    EXPECT_EQ(engine().findWithTag("Player"), &b);
    b.setActive(false);
    EXPECT_EQ(engine().find("Truck"), &kept);
    EXPECT_EQ(engine().findWithTag("Player"), &kept);
    EXPECT_EQ(engine().findObjectOfType<eng::Text>(), kept.getComponent<eng::Text>());
    kept.setActive(false);
    EXPECT_EQ(engine().find("Truck"), nullptr);
    EXPECT_EQ(engine().findWithTag("Player"), nullptr);
    EXPECT_EQ(engine().findObjectOfType<eng::Text>(), nullptr);
    EXPECT_EQ(engine().find("Truc"), nullptr) << "names match exactly";
}

TEST_F(FindTest, FindByPathReachesInactiveObjectsAndPersistentOnes) {
    eng::GameObject& canvas = engine().createObject("Canvas");
    eng::GameObject& panel = engine().createObject("Panel", &canvas);
    eng::GameObject& button = engine().createObject("Ok", &panel);
    // Switching off Panel makes Ok inactive too, so the path lookups below show that findByPath
    // ignores activity where find and findWithTag do not.
    panel.setActive(false);
    eng::GameObject& music = engine().createObject("Music");
    engine().dontDestroyOnLoad(music);
    // The child is added after Music became persistent, so the path has to be followed from a root
    // in the persistent scene.
    eng::GameObject& track = engine().createObject("Track", &music);

    EXPECT_EQ(engine().findByPath("Canvas"), &canvas);
    EXPECT_EQ(engine().findByPath("Canvas/Panel"), &panel);
    EXPECT_EQ(engine().findByPath("Canvas/Panel/Ok"), &button);
    EXPECT_EQ(engine().findByPath("Music/Track"), &track);
    EXPECT_EQ(button.path(), "Canvas/Panel/Ok");
    // A lookup from a transform is relative to it, so the path leaves out Canvas itself.
    EXPECT_EQ(canvas.transform().find("Panel/Ok"), &button.transform());
    // A path starts at a root and names each level in full. Panel is no root, Canvas/Ok skips a
    // level, the next one goes on below an object without children, and Canva is only part of a
    // name.
    for (const char* missing : {"Panel", "Canvas/Ok", "Canvas/Panel/Ok/More", "Canva", ""}) {
        EXPECT_EQ(engine().findByPath(missing), nullptr) << missing;
    }
    engine().destroyImmediate(button);
    EXPECT_EQ(engine().findByPath("Canvas/Panel/Ok"), nullptr);
}

TEST_F(FindTest, FindByPathTriesEveryRootOfTheSameName) {
    // The first Lane has no child. A lookup that stopped at the first root of that name would miss
    // Cone, which sits under the second.
    engine().createObject("Lane");
    eng::GameObject& second = engine().createObject("Lane");
    eng::GameObject& cone = engine().createObject("Cone", &second);
    EXPECT_EQ(engine().findByPath("Lane/Cone"), &cone);
}

// --- weak handles -------------------------------------------------------------------------

class HandleTest : public enginetest::EngineTest {};

TEST_F(HandleTest, HandleTestsFalseAfterDestroyAndThrowsOnUse) {
    eng::GameObject& go = engine().createObject("Cargo");
    auto& text = go.addComponent<eng::Text>();
    eng::Handle<eng::GameObject> object(go);
    eng::Handle<eng::Text> component(text);
    // A handle to a derived component converts to a handle to its base and follows the same
    // object, so it must die together with the other two.
    eng::Handle<eng::Component> base(component);
    EXPECT_TRUE(object);
    EXPECT_EQ(object->name(), "Cargo");
    EXPECT_EQ(&*component, &text);
    EXPECT_EQ(base.get(), &text);

    engine().destroy(go);
    EXPECT_TRUE(object) << "deferred destroy: alive until the end of the frame";
    EXPECT_EQ(engine().find("Cargo"), &go);
    engine().runFrame();
    EXPECT_FALSE(object);
    EXPECT_FALSE(component);
    EXPECT_FALSE(base);
    // A dead handle can be asked without risk of an exception through get, a bool test or a
    // comparison with nullptr. Only reaching through it with the arrow or star operator throws.
    EXPECT_EQ(object.get(), nullptr);
    EXPECT_TRUE(object == nullptr);
    EXPECT_THROW((void)object->name(), eng::DeadHandleError);
    EXPECT_THROW((void)*component, eng::DeadHandleError);

    // A handle that was never set behaves like one whose object has died, so callers need no
    // separate check for it.
    eng::Handle<eng::GameObject> unset;
    EXPECT_FALSE(unset);
    EXPECT_THROW((void)unset->name(), eng::DeadHandleError);
}

TEST_F(HandleTest, DestroyImmediateIsVisibleAtOnce) {
    eng::GameObject& go = engine().createObject("Barrel");
    eng::GameObject& child = engine().createObject("Lid", &go);
    eng::Handle<eng::GameObject> object(go);
    eng::Handle<eng::GameObject> childHandle(child);
    engine().destroyImmediate(go);
    EXPECT_FALSE(object);
    // Destroying an object takes its children with it, and this too must show before the call
    // returns and not at the end of the frame.
    EXPECT_FALSE(childHandle);
    EXPECT_EQ(engine().find("Barrel"), nullptr);
    EXPECT_EQ(engine().find("Lid"), nullptr);
    EXPECT_EQ(engine().findByPath("Barrel"), nullptr);
    EXPECT_TRUE(engine().activeScene().roots().empty());
    engine().runFrame(); // the deferred sweep has nothing left to do
    EXPECT_FALSE(object);
}

TEST_F(HandleTest, ReusedSlotDoesNotReviveAnOldHandle) {
    eng::GameObject& old = engine().createObject("Old");
    // Read the slot now, because the reference old dangles once runFrame has freed the object.
    const std::uint32_t slot = old.slot();
    eng::Handle<eng::GameObject> stale(old);
    engine().destroy(old);
    engine().runFrame(); // frees the object and its slot

    eng::GameObject* reuser = nullptr;
    // No assumption is made about the order in which free slots are handed out. The objects made
    // here stay alive, so the search moves on through other slots until the wanted one turns up or
    // 64 have been tried.
    for (int i = 0; i < 64 && !reuser; ++i) {
        eng::GameObject& go = engine().createObject("New" + std::to_string(i));
        if (go.slot() == slot) {
            reuser = &go;
        }
    }
    ASSERT_NE(reuser, nullptr) << "the freed slot was never handed out again";
    EXPECT_FALSE(stale);
    EXPECT_EQ(stale.get(), nullptr);
    eng::Handle<eng::GameObject> fresh(reuser);
    EXPECT_EQ(fresh.get(), reuser);
    // Both handles refer to the same slot number, yet they must differ. A slot number alone is
    // therefore not enough to identify an object.
    EXPECT_FALSE(stale == fresh);
}

TEST_F(HandleTest, HandleCastChecksTheType) {
    eng::GameObject& go = engine().createObject("Ui");
    auto& text = go.addComponent<eng::Text>();
    eng::Handle<eng::Component> base(text);
    EXPECT_EQ(eng::handleCast<eng::Text>(base).get(), &text);
    // A cast to a type that the component does not have gives an empty handle instead of throwing,
    // so the result can be tested directly.
    EXPECT_FALSE(eng::handleCast<eng::Button>(base));
}

} // namespace

namespace {

// Leaves debris behind when it goes, as effects often do.
class Debris : public eng::Component {
public:
    // The new object carries no components, so its own destruction does not create more debris.
    void onDestroy() override { eng::Engine::current().createObject("Debris"); }
};

TEST_F(SceneTest, ObjectMadeWhileTheOldSceneUnloadsLandsInTheNewScene) {
    eng::TypeRegistry::global().component<Debris>("TestDebris");
    // Replaces the build files from SetUp with a smaller pair. Loading Road destroys Wreck, whose
    // onDestroy creates an object in the middle of the scene change.
    writeBuild(
        {{"Yard", R"({"objects": [{"name": "Wreck", "components": [{"type": "TestDebris"}]}]})"},
         {"Road", R"({"objects": [{"name": "Sign"}]})"}});
    loadNow("Yard");
    loadNow("Road");
    eng::GameObject* debris = engine().find("Debris");
    ASSERT_NE(debris, nullptr);
    // At the moment of creation the old scene is on its way out. The object must belong neither to
    // that scene, where it would be lost, nor to the persistent one, where it would stay for good.
    EXPECT_EQ(debris->scene(), &engine().activeScene());
    EXPECT_EQ(debris->scene()->name(), "Road");
    EXPECT_FALSE(debris->isPersistent());
    // Unloads Road and the debris in it. The fresh Wreck from Yard is still alive and has left
    // nothing yet, so no object named Debris may be found.
    loadNow("Yard");
    EXPECT_EQ(engine().find("Debris"), nullptr) << "it goes with the scene it landed in";
}

} // namespace

namespace {

TEST_F(SceneTest, ReloadingTheActiveSceneBuildsItAfresh) {
    loadNow("Yard");
    eng::Handle<eng::GameObject> oldCrate(engine().find("Crate"));
    ASSERT_TRUE(oldCrate);
    // Counted after the first load, so the single start below belongs to the new Crate and the
    // single onDestroy to the old one.
    const std::size_t before = calls().size();
    loadNow("Yard");
    EXPECT_FALSE(oldCrate);
    eng::GameObject* crate = engine().find("Crate");
    ASSERT_NE(crate, nullptr);
    EXPECT_NE(crate, oldCrate.get());
    EXPECT_EQ(eng::Scenes::activeName(), "Yard");
    // Asking for the scene that is already active is not skipped: the name and index stay the same
    // while the objects from the file are replaced.
    EXPECT_EQ(eng::Scenes::activeBuildIndex(), 0);
    const Calls after = callsSince(before);
    EXPECT_EQ(std::count(after.begin(), after.end(), "Crate.start"), 1);
    EXPECT_EQ(std::count(after.begin(), after.end(), "Crate.onDestroy"), 1);
}

} // namespace
