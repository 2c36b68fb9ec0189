// The content loader on its own: an object store and a content directory of the test's,
// no engine. Scene loads are asked for and applied as the engine does at the start of a frame.
#include "engine/scene/ContentLoader.h"

#include "engine/asset/AssetCache.h"
#include "engine/core/ObjectStore.h"
#include "engine/io/Log.h"
#include "engine/time/Clock.h"
#include "engine/time/SequenceScheduler.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

// Each test gets a fresh temporary content directory holding two scenes and one prefab. The loader
// reads from it through the asset cache and builds objects into the store, and the tests rewrite
// files between loads to see what is read again. SetUp only writes the build list; a test that
// loads scenes must call loadBuildList itself first.
class ContentLoaderTest : public ::testing::Test {
protected:
    // The log settings are static, so they outlast a test: TearDown turns stderr back on and drops
    // the lines gathered here.
    void SetUp() override {
        eng::Log::setEnabled(true);
        eng::Log::setStderr(false);
        eng::Log::clearLines();
        write("build.json", R"({"scenes": ["Menu", "Road"]})");
        write("scenes/Menu.json", R"({"objects": [{"name": "Title"}, {"name": "Play"}]})");
        // Sign is an inactive child, so it shows whether nesting and the active flag come through
        // a load. It must not turn up among the root names.
        write(
            "scenes/Road.json",
            R"({"objects": [{"name": "Road", "children": [{"name": "Sign", "active": false}]}]})");
        write("resources/Crate.json", R"({"object": {"name": "Crate", "position": [1, 2, 3]}})");
    }
    void TearDown() override {
        eng::Log::setStderr(true);
        eng::Log::clearLines();
    }
    void write(const std::string& relative, const std::string& text) {
        // The temporary stream truncates the file and closes it at the end of its statement, so
        // the new text is complete on disk before the next load looks at it.
        std::filesystem::create_directories((temp.path() / relative).parent_path());
        std::ofstream(temp.path() / relative) << text;
    }
    // A request only leaves a load pending; applyPendingLoad does the work. The pending state ends
    // whether or not the scene could be built, so this helper also serves loads meant to fail, and
    // the caller tells the two apart with takeLoadError.
    void load(const std::string& name) {
        loader.requestLoad(name);
        ASSERT_TRUE(loader.loadPending());
        loader.applyPendingLoad();
        EXPECT_FALSE(loader.loadPending());
    }
    std::vector<std::string> rootNames() {
        std::vector<std::string> names;
        for (const eng::GameObject* go : store.activeScene().roots()) {
            names.push_back(go->name());
        }
        return names;
    }

    // The order of these members matters: each is constructed after those it is given, and
    // destruction runs the other way. The loader goes first, and the directory is removed last.
    testsupport::TempDir temp{"hauler-loadertest"};
    eng::Clock clock;
    eng::SequenceScheduler sequences{clock};
    eng::ObjectStore store{clock, sequences, nullptr};
    eng::AssetCache assets{temp.path()};
    eng::ContentLoader loader{assets, store};
};

TEST_F(ContentLoaderTest, ASceneOfTheBuildListTakesThePlaceOfTheActiveOne) {
    loader.loadBuildList();
    EXPECT_EQ(loader.buildList(), (std::vector<std::string>{"Menu", "Road"}));
    load("Menu");
    EXPECT_EQ(store.activeScene().name(), "Menu");
    // The build index is the position in the list of build.json: Menu is 0 and Road is 1.
    EXPECT_EQ(store.activeScene().buildIndex(), 0);
    EXPECT_EQ(rootNames(), (std::vector<std::string>{"Title", "Play"}));
    load("Road");
    EXPECT_EQ(store.activeScene().buildIndex(), 1);
    EXPECT_EQ(rootNames(), (std::vector<std::string>{"Road"}));
    EXPECT_EQ(store.find("Title"), nullptr);
    // Looked up by path because Sign is inactive and find sees active objects only.
    eng::GameObject* sign = store.findByPath("Road/Sign");
    ASSERT_NE(sign, nullptr);
    EXPECT_FALSE(sign->activeSelf());
    EXPECT_FALSE(loader.takeLoadError());
}

TEST_F(ContentLoaderTest, ASceneThatCannotBeBuiltLeavesTheActiveSceneAndIsTheLoadError) {
    loader.loadBuildList();
    load("Menu");
    // A layer given as a string makes the build fail partway through the file. The error has to
    // name the file and the JSON pointer of the offending value.
    write("scenes/Road.json", R"({"objects": [{"name": "Road", "layer": "high"}]})");
    load("Road");
    EXPECT_EQ(store.activeScene().name(), "Menu");
    EXPECT_EQ(rootNames(), (std::vector<std::string>{"Title", "Play"}));
    std::optional<std::string> error = loader.takeLoadError();
    ASSERT_TRUE(error);
    EXPECT_NE(error->find((temp.path() / "scenes/Road.json").string() + ": at /objects/0/layer"),
              std::string::npos)
        << *error;
    EXPECT_FALSE(loader.takeLoadError()) << "taking the error clears it";
    // A name outside the build list is refused in the same way as a broken file: through the load
    // error, after the request has been applied.
    load("Nowhere");
    EXPECT_EQ(loader.takeLoadError(), "scene \"Nowhere\" is not in the build list");
}

TEST_F(ContentLoaderTest, ASceneLoadedAgainIsWhatItsFileHoldsNow) {
    loader.loadBuildList();
    // The address is kept to show that a second call hands back the same document, not an equal
    // one. The text is copied into a string of its own, so the comparison does not depend on the
    // document's storage.
    const eng::JsonDocument* kept = &loader.reader().keptDocument("scenes/Road.json");
    const std::string before(kept->text());
    EXPECT_EQ(&loader.reader().keptDocument("scenes/Road.json"), kept);
    EXPECT_EQ(loader.reader().keptDocument("scenes/Road.json").text(), before);
    // Each change, loaded after another scene: one byte the same length, a longer and a
    // shorter text, a malformed one, then put right.
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {R"({"objects": [{"name": "Roaf", "children": [{"name": "Sign", "active": false}]}]})",
         {"Roaf"}},
        {R"({"objects": [{"name": "Road"}, {"name": "Bridge"}]})", {"Road", "Bridge"}},
        {R"({"objects": [{"name": "R"}]})", {"R"}},
        {R"({"objects": [{"name": "R"})", {"Title", "Play"}},
        {R"({"objects": [{"name": "Lane"}]})", {"Lane"}},
    };
    // Menu is loaded first in each round, so a failed load of Road shows up as Menu's roots, Title
    // and Play, still in place. The first case, Roaf for Road, keeps the file's length, so a
    // comparison of sizes alone would miss it.
    for (const auto& [text, roots] : cases) {
        load("Menu");
        write("scenes/Road.json", text);
        load("Road");
        EXPECT_EQ(rootNames(), roots) << text;
        const std::optional<std::string> error = loader.takeLoadError();
        // Only the malformed text expects Title as first root, so that name doubles as the sign
        // that an error is due. Taking the error also clears it for the next round.
        EXPECT_EQ(error.has_value(), roots.front() == "Title") << text;
    }
    // Unchanged since its last load: built again from what was kept, the same objects.
    load("Menu");
    load("Road");
    EXPECT_EQ(rootNames(), (std::vector<std::string>{"Lane"}));
    // What was kept from earlier loads must not stand in for a file that is gone: the load fails.
    std::filesystem::remove(temp.path() / "scenes/Road.json");
    load("Road");
    const std::optional<std::string> error = loader.takeLoadError();
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("does not exist"), std::string::npos) << *error;
}

TEST_F(ContentLoaderTest, BuildListErrorsNameTheFileAndThePlace) {
    const std::string file = (temp.path() / "build.json").string();
    const std::pair<const char*, std::string> cases[] = {
        {R"({"scenes": "Menu"})", file + ": at /scenes: expected an array of scene names"},
        {R"({"scenes": [3]})", file + ": at /scenes/0: expected a scene name (string)"},
        {R"({"scenes": ["../x"]})", file + ": at /scenes/0: expected a scene name inside"},
        {R"({"scenes": [], "extra": 1})", file + ": at /extra: expected only the key"},
        {R"({"scenes": [)", file + ": malformed JSON: "},
    };
    // Each text must throw a ContentError whose message starts with the expected words; rfind with
    // position 0 matches at the very start only, and the message may go on after them. ADD_FAILURE
    // does not end the test, so the remaining cases still run.
    for (const auto& [text, expected] : cases) {
        write("build.json", text);
        try {
            loader.loadBuildList();
            ADD_FAILURE() << text << " was taken";
        } catch (const eng::ContentError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(expected, 0), 0u) << e.what();
        }
    }
}

TEST_F(ContentLoaderTest, APrefabIsBuiltAtTheRootOfTheActiveSceneAndItsTextKept) {
    loader.loadBuildList();
    load("Menu");
    eng::GameObject* crate = loader.instantiate("Crate");
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->transform().position(), (eng::Vec3{1, 2, 3}));
    EXPECT_EQ(rootNames(), (std::vector<std::string>{"Title", "Play", "Crate"}));
    // The text was kept once it parsed: the file changed on disk is not read again.
    write("resources/Crate.json", R"({"object": {"name": "Barrel"}})");
    // Had the file been read again, the new root would be called Barrel. Prefabs differ in this
    // from scenes, whose changed files are picked up at the next load.
    ASSERT_NE(loader.instantiate("Crate"), nullptr);
    EXPECT_EQ(rootNames().back(), "Crate");
    EXPECT_EQ(loader.instantiate("../Crate"), nullptr);
    EXPECT_NE(loader.takeLoadError()->find("is not a name inside content/resources"),
              std::string::npos);
    EXPECT_EQ(loader.checkContentFile("resources/Crate.json", true), "");
    // The four are Title, Play and two Crates; the refused name added nothing either.
    EXPECT_EQ(rootNames().size(), 4u) << "a check builds nothing that stays";
}

} // namespace
