#include "app/ContentCheck.h"

#include "app/AppModule.h"
#include "engine/io/Log.h"
#include "engine/reflect/Reflect.h"
#include "engine/run/Engine.h"

#include <algorithm>
#include <vector>

namespace app {

int checkContent(const std::filesystem::path& contentDir, std::ostream& out) {
    eng::registerEngineTypes();
    for (const auto& module : makeModules()) {
        module->registerTypes();
    }
    // Building reports nothing of its own; every error is in the lines below.
    eng::Log::setStderr(false);
    eng::EngineConfig config;
    config.contentDir = contentDir;
    eng::Engine engine(config);

    std::vector<std::string> errors;
    std::size_t scenes = 0;
    try {
        engine.loadBuildList();
    } catch (const eng::ContentError& e) {
        errors.emplace_back(e.what());
    }
    for (const std::string& name : engine.buildList()) {
        ++scenes;
        std::string e =
            engine.checkContentFile(std::filesystem::path("scenes") / (name + ".json"), false);
        if (!e.empty()) {
            errors.push_back(std::move(e));
        }
    }
    // Prefabs in name order, so that the report reads the same on every machine.
    std::vector<std::filesystem::path> prefabs;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(contentDir / "resources", ec)) {
        if (entry.path().extension() == ".json") {
            prefabs.push_back(std::filesystem::path("resources") / entry.path().filename());
        }
    }
    std::sort(prefabs.begin(), prefabs.end());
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
