/*
 * Builds each scene of the build list and each prefab in a temporary engine and collects the
 * errors, so one bad file does not hide the next. Types are registered before anything is built,
 * the engine's ahead of the modules', which lets the game's own components be told apart. Scenes
 * come before prefabs because what they hold decides whether the modules' required prefabs must
 * exist. Printing comes last, and the same error list gives the exit code.
 */
#include "app/ContentCheck.h"

#include "app/AppModule.h"
#include "app/Runtime.h"
#include "engine/io/Log.h"
#include "engine/reflect/Reflect.h"
#include "engine/run/Engine.h"

#include <algorithm>
#include <functional>
#include <set>
#include <vector>

namespace app {

int checkContent(const std::filesystem::path& contentDir, std::ostream& out) {
    eng::registerEngineTypes();
    // A copy taken before the modules register theirs; taken later, it would hold the game's types
    // too and no component would count as the game's.
    const std::vector<const eng::TypeInfo*> engineOnly = eng::TypeRegistry::global().types();
    const std::set<const eng::TypeInfo*> engineTypes(engineOnly.begin(), engineOnly.end());
    const auto modules = makeModules();
    for (const auto& module : modules) {
        module->registerTypes();
    }
    // Whether the scenes hold any of the game's own components: those reach the services
    // that the game makes from stored objects (an engine-only scene needs none of them).
    bool gameComponents = false;
    // A std::function because it calls itself for the children.
    std::function<void(const eng::GameObject&)> inspect = [&](const eng::GameObject& go) {
        for (const auto& c : go.components()) {
            gameComponents = gameComponents || !engineTypes.contains(c->typeInfo());
        }
        for (const eng::GameObject* child : go.children()) {
            inspect(*child);
        }
    };
    // Building reports nothing of its own; every error is in the lines below.
    eng::Log::setStderr(false);
    eng::EngineConfig config;
    config.contentDir = contentDir;
    eng::Engine engine(config);

    std::vector<std::string> errors;
    std::size_t scenes = 0;
    try {
        engine.loadBuildList();
        if (engine.buildList().empty()) {
            errors.push_back(emptyBuildListError(contentDir));
        }
    } catch (const eng::ContentError& e) {
        // Recorded without returning, so the prefabs are still checked.
        errors.emplace_back(e.what());
    }
    for (const std::string& name : engine.buildList()) {
        const auto file = std::filesystem::path("scenes") / (name + ".json");
        // Only scenes are passed to inspect; components found in prefabs do not set
        // gameComponents.
        std::string e = engine.checkContentFile(file, false, inspect);
        if (!e.empty()) {
            std::error_code ec;
            if (!std::filesystem::exists(contentDir / file, ec)) {
                // `scenes` is still this scene's zero-based position here, as it is raised at the
                // end of the loop.
                e += engine.missingSceneNote(scenes);
            }
            errors.push_back(std::move(e));
        }
        ++scenes;
    }
    // Prefabs in name order, so that the report reads the same on every machine.
    std::vector<std::filesystem::path> prefabs;
    std::error_code ec;
    // With the error code, a missing folder gives an empty loop instead of an exception.
    // Subfolders are not searched.
    for (const auto& entry : std::filesystem::directory_iterator(contentDir / "resources", ec)) {
        if (entry.path().extension() == ".json") {
            prefabs.push_back(std::filesystem::path("resources") / entry.path().filename());
        }
    }
    // The binary search below also depends on this order.
    std::sort(prefabs.begin(), prefabs.end());
    for (const auto& module : modules) {
        if (!gameComponents) {
            break;
        }
        for (const char* name : module->requiredPrefabs()) {
            const auto file = std::filesystem::path("resources") / (std::string(name) + ".json");
            // Both sides are relative paths: "AdsController" is looked up as
            // resources/AdsController.json.
            if (!std::binary_search(prefabs.begin(), prefabs.end(), file)) {
                errors.push_back((contentDir / file).string() +
                                 ": cannot be read (does not exist; the game makes \"" + name +
                                 "\" from it)");
            }
        }
    }
    for (const std::filesystem::path& prefab : prefabs) {
        std::string e = engine.checkContentFile(prefab, true);
        if (!e.empty()) {
            errors.push_back(std::move(e));
        }
    }
    for (const std::string& e : errors) {
        out << "hauler: " << e << "\n";
    }
    out << "checked " << scenes << " scene" << (scenes == 1 ? "" : "s") << " and " << prefabs.size()
        << " prefab" << (prefabs.size() == 1 ? "" : "s") << " in " << contentDir.string() << ": "
        << errors.size() << " error" << (errors.size() == 1 ? "" : "s") << "\n";
    return errors.empty() ? 0 : 2;
}

} // namespace app
