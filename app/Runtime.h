// The running game: the engine with every module attached.
#pragma once

#include "app/AppModule.h"
#include "app/Options.h"
#include "engine/core/Engine.h"

#include <memory>
#include <vector>

namespace app {

class Runtime {
public:
    explicit Runtime(const Options& options);
    ~Runtime();

    eng::Engine& engine() { return *engine_; }
    const Options& options() const { return options_; }
    const std::vector<std::unique_ptr<AppModule>>& modules() const { return modules_; }
    // Reads the build list and loads its first scene in the next frame.
    // Throws eng::ContentError for a bad build list.
    void boot();
    bool booted() const { return booted_; }
    void frame();

private:
    Options options_;
    std::vector<std::unique_ptr<AppModule>> modules_;
    std::unique_ptr<eng::Engine> engine_;
    bool booted_ = false;
};

} // namespace app
