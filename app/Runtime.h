// The running game: the engine with every module attached.
#pragma once

#include "app/AppModule.h"
#include "app/Options.h"
#include "engine/io/InstanceLock.h"
#include "engine/run/Engine.h"

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace app {

// Another game holds the data folder's lock; the executable exits 3 with this message.
class AlreadyRunning : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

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
    void frame();

private:
    Options options_;
    // Taken before anything touches the data folder, let go after everything is written.
    std::unique_ptr<eng::InstanceLock> lock_;
    std::vector<std::unique_ptr<AppModule>> modules_;
    std::unique_ptr<eng::Engine> engine_;
    bool booted_ = false;
};

} // namespace app
