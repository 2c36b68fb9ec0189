// Fuzz target: one input is one scene or prefab file, read as the game reads content (the
// JSON document reader, then the scene builder with every game type registered). Any
// outcome but a build or a ContentError is a finding: a crash, a hang, a sanitizer report or
// another exception escaping.
#include "app/AppModule.h"
#include "engine/io/JsonValue.h"
#include "engine/io/Log.h"
#include "engine/reflect/Reflect.h"
#include "engine/run/Engine.h"
#include "engine/scene/SceneFile.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

eng::Engine& fuzzEngine() {
    static eng::Engine* engine = [] {
        eng::Log::setEnabled(false);
        eng::registerEngineTypes();
        for (const auto& module : app::makeModules()) {
            module->registerTypes();
        }
        eng::EngineConfig config;
        config.contentDir = HAULER_CONTENT_DIR;
        return new eng::Engine(config);
    }();
    return *engine;
}

void buildAndDiscard(eng::Engine& engine, const eng::JsonDocument& doc, eng::SceneFile::Kind kind) {
    try {
        eng::SceneFile::discardAll(
            engine.objects(),
            eng::SceneFile::build(engine.objects(), engine.assets(), doc, "fuzz.json", kind));
    } catch (const eng::ContentError&) {
        // A clear refusal is the expected outcome for most inputs.
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    eng::Engine& engine = fuzzEngine();
    eng::JsonDocument doc;
    try {
        doc = eng::parseJsonDocument(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const eng::JsonTextError&) {
        return 0;
    }
    buildAndDiscard(engine, doc, eng::SceneFile::Kind::Scene);
    buildAndDiscard(engine, doc, eng::SceneFile::Kind::Prefab);
    // Discarded objects are released at the end of a frame, which a fuzz run never reaches:
    // each input ends like one, so a long run stays at the size of one input's objects.
    engine.objects().endOfFrame();
    return 0;
}
