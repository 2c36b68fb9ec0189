#include "app/ContentCheck.h"
#include "app/Launch.h"
#include "app/Options.h"
#include "app/Runtime.h"
#include "app/Version.h"

#include <dlfcn.h>
#include <filesystem>
#include <iostream>
#include <malloc.h>
#include <optional>

namespace {

int runHeadless(const app::Options& options) {
    std::optional<std::string> scriptText;
    if (!app::readScript(options, scriptText)) {
        return 2;
    }
    app::Runtime runtime(options);
    return app::runPrepared(runtime, options, scriptText, false);
}

// The window frontend lives in a module loaded only here: a headless run maps none of SDL,
// OpenGL, the fonts, the mixer's codecs or ImGui. It stands beside the executable in the
// build tree (and when the two are copied together), or in the installed layout's module
// folder (HAULER_MODULE_DIR_FROM_BIN, from the executable's folder). It is never unloaded
// (SDL and the drivers keep threads and state until the process ends).
int runWindowed(const app::Options& options) {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        std::cerr << "hauler: cannot find the executable's folder, where the window frontend is ("
                  << ec.message() << "); run with --headless to play without a window\n";
        return 2;
    }
    std::filesystem::path module = self.parent_path() / "hauler-window.so";
    const std::filesystem::path installed =
        (self.parent_path() / HAULER_MODULE_DIR_FROM_BIN / "hauler-window.so").lexically_normal();
    if (!std::filesystem::exists(module, ec) && std::filesystem::exists(installed, ec)) {
        module = installed;
    }
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        std::cerr << "hauler: cannot load the window frontend (" << dlerror();
        if (module != installed) {
            std::cerr << "; nor is it installed as " << installed.string();
        }
        std::cerr << "); run with --headless to play without a window\n";
        return 2;
    }
    auto run = reinterpret_cast<app::RunWindowedFn>(dlsym(handle, app::kRunWindowedSymbol));
    if (!run) {
        std::cerr << "hauler: " << module.string() << " has no " << app::kRunWindowedSymbol
                  << "; run with --headless to play without a window\n";
        return 2;
    }
    return run(options);
}

} // namespace

int main(int argc, char** argv) {
    // A scene load's scratch (the file's parse buffers, up to a few MB) is mapped and unmapped
    // on its own. glibc raises this threshold after the first such buffer is freed, which puts
    // the next load's buffers on the heap, where their pages stay with the process for good.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = app::parseOptions(args, error);
    if (!options) {
        std::cerr << "hauler: " << error << "\n";
        return 2;
    }
    if (options->help) {
        std::cout << app::usage();
        return 0;
    }
    if (options->version) {
        std::cout << app::versionText() << "\n";
        return 0;
    }
    if (options->checkContent) {
        return app::checkContent(*options->checkContent, std::cout);
    }
    if (std::string problem = app::prepareDataDir(options->dataDir); !problem.empty()) {
        std::cerr << "hauler: " << problem << "\n";
        return 2;
    }
    try {
        return options->headless ? runHeadless(*options) : runWindowed(*options);
    } catch (const app::Stopped& stopped) {
        std::cerr << app::stoppedMessage(stopped) << "\n";
        return app::kExitStopped;
    } catch (const app::AlreadyRunning& e) {
        std::cerr << "hauler: " << e.what() << "\n";
        return 3;
    } catch (const std::exception& e) {
        std::cerr << "hauler: " << e.what() << "\n";
        return 2;
    }
}
