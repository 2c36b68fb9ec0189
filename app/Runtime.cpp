/*
 * Brings the engine and its modules up and down in a fixed order, and turns SIGTERM and SIGINT
 * into an ordinary quit. The constructor takes the folder's lock, registers types, builds the
 * engine and attaches the modules; the destructor shuts the engine down and detaches them in
 * reverse. In between, boot picks the first scene, and stopSignal, asked between frames, acts on a
 * signal the handler has only noted.
 */
#include "app/Runtime.h"

#include "engine/io/Device.h"
#include "engine/io/Log.h"
#include "engine/reflect/Reflect.h"

namespace app {

namespace {

// A handler may interrupt the program anywhere, so it does no more than store a number of this
// type; logging and quitting wait for stopSignal.
volatile std::sig_atomic_t stopSignalSeen = 0;

void onStopSignal(int number) {
    stopSignalSeen = number;
}

} // namespace

Runtime::Runtime(const Options& options) : options_(options) {
    // A termination request (a desktop's log-out, a service manager, Ctrl-C) ends the run at
    // the next frame boundary, as closing the window does.
    stopSignalSeen = 0;
    struct sigaction stop {};
    stop.sa_handler = onStopSignal;
    sigemptyset(&stop.sa_mask);
    // System calls cut short by the signal are resumed where possible instead of failing with
    // EINTR.
    stop.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &stop, &previousTerm_);
    ::sigaction(SIGINT, &stop, &previousInt_);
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
    // The order of the modules matters: a later one can take over a type name from an earlier one.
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
    ::sigaction(SIGTERM, &previousTerm_, nullptr);
    ::sigaction(SIGINT, &previousInt_, nullptr);
    engine_->shutdown();
    // The engine is shut down but still exists here, because detach needs it; it is destroyed only
    // afterwards.
    for (auto it = modules_.rbegin(); it != modules_.rend(); ++it) {
        (*it)->detach(*engine_);
    }
    engine_.reset();
    eng::Log::setFile({});
}

std::string emptyBuildListError(const std::filesystem::path& contentDir) {
    return (contentDir / "build.json").string() + ": at /scenes: expected at least one scene";
}

void Runtime::boot(const std::optional<std::string>& scene) {
    engine_->loadBuildList();
    if (engine_->buildList().empty()) {
        throw eng::ContentError(emptyBuildListError(options_.contentDir));
    }
    engine_->loadScene(scene.value_or(engine_->buildList().front()));
    booted_ = true;
}

void Runtime::frame() {
    engine_->runFrame();
    if (int number = stopSignal()) {
        throw Stopped{number};
    }
}

std::string stoppedMessage(const Stopped& stopped) {
    return std::string("hauler: stopped by ") + (stopped.signal == SIGTERM ? "SIGTERM" : "SIGINT") +
           " before the run was over (the preferences are saved)";
}

int Runtime::stopSignal() {
    const int number = stopSignalSeen;
    // Once the quit is requested, later calls skip the log line and just return the number again.
    if (number != 0 && !engine_->device().quitRequested()) {
        eng::Log::info(std::string("stopping: ") + (number == SIGTERM ? "SIGTERM" : "SIGINT") +
                       " received");
        engine_->device().quit();
    }
    return number;
}

} // namespace app
