/*
 * Brings the engine and its modules up in a strict order and takes them down again. The folder
 * lock comes before the log file is opened, and all types are registered before the engine exists
 * and the modules attach to it.
 */
#include "app/Runtime.h"

#include "engine/io/Log.h"
#include "engine/reflect/Reflect.h"

namespace app {

Runtime::Runtime(const Options& options) : options_(options) {
    if (!options_.dataDir.empty()) {
        lock_ = std::make_unique<eng::InstanceLock>(options_.dataDir);
        if (lock_->heldElsewhere()) {
            throw AlreadyRunning(lock_->error());
        }
        if (!lock_->held()) {
            eng::Log::error(lock_->error() + "; running without the one-game-per-folder guard");
        }
    }
    modules_ = makeModules();
    eng::registerEngineTypes();
    for (auto& m : modules_) {
        m->registerTypes();
    }
    eng::EngineConfig config;
    config.contentDir = options_.contentDir;
    config.dataDir = options_.dataDir;
    config.dt = options_.dt;
    config.seed = options_.seed;
    if (!config.dataDir.empty()) {
        eng::Log::setFile(config.dataDir / "hauler.log");
    }
    engine_ = std::make_unique<eng::Engine>(config);
    for (auto& m : modules_) {
        m->attach(*engine_, options_);
    }
}

Runtime::~Runtime() {
    engine_->shutdown();
    // Modules detach in reverse while the engine still exists, since detach receives it. The log
    // file is closed last, before the members, and with them the lock, are destroyed.
    for (auto it = modules_.rbegin(); it != modules_.rend(); ++it) {
        (*it)->detach(*engine_);
    }
    engine_.reset();
    eng::Log::setFile({});
}

void Runtime::boot(const std::optional<std::string>& scene) {
    engine_->loadBuildList();
    if (engine_->buildList().empty()) {
        throw eng::ContentError((options_.contentDir / "build.json").string() +
                                ": at /scenes: expected at least one scene");
    }
    engine_->loadScene(scene.value_or(engine_->buildList().front()));
    // Reached only if nothing above threw; ScenarioInterpreter::runFrames refuses to run frames
    // until this is set.
    booted_ = true;
}

void Runtime::frame() {
    engine_->runFrame();
}

} // namespace app
