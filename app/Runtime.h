// The running game: the engine with every module attached.
#pragma once

#include "app/AppModule.h"
#include "app/Options.h"
#include "engine/io/InstanceLock.h"
#include "engine/run/Engine.h"

#include <csignal>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace app {

// A build list without scenes: the game has nothing to start (a boot and --check-content).
std::string emptyBuildListError(const std::filesystem::path& contentDir);

// Another game holds the data folder's lock; the executable exits 3 with this message.
class AlreadyRunning : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// SIGTERM or SIGINT arrived: the run ends as a closed window ends it (the preferences
// committed, the log flushed). A plain run returns 0; a scenario or the autoplay, cut short,
// is thrown this (not a std::exception, so no script error handler takes it) and the
// executable exits kExitStopped.
struct Stopped {
    int signal;
};
inline constexpr int kExitStopped = 5;
// "hauler: stopped by SIGTERM before the run was over ..."
std::string stoppedMessage(const Stopped& stopped);

class Runtime {
public:
    // Throws AlreadyRunning when another game uses the same data folder.
    explicit Runtime(const Options& options);
    ~Runtime();

    eng::Engine& engine() { return *engine_; }
    const Options& options() const { return options_; }
    const std::vector<std::unique_ptr<AppModule>>& modules() const { return modules_; }
    // Reads the build list and loads its first scene, or `scene`, in the next
    // frame. Throws eng::ContentError for a bad build list.
    void boot(const std::optional<std::string>& scene = std::nullopt);
    bool booted() const { return booted_; }
    // One frame; throws Stopped after it when a termination signal has come.
    void frame();
    // The termination signal that came during this run (SIGTERM or SIGINT), or 0. Once one
    // has, the game has been asked to quit.
    int stopSignal();

private:
    Options options_;
    // Taken before anything touches the data folder, let go after everything is written.
    std::unique_ptr<eng::InstanceLock> lock_;
    std::vector<std::unique_ptr<AppModule>> modules_;
    std::unique_ptr<eng::Engine> engine_;
    bool booted_ = false;
    struct sigaction previousTerm_ {
    }, previousInt_{};
};

} // namespace app
