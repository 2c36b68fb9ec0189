// The command line of the hauler executable.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    bool headless = false;
    bool help = false;
    bool version = false;
    bool autoplay = false;
    std::filesystem::path contentDir;
    std::filesystem::path dataDir;
    double dt = 1.0 / 60.0;
    bool dtGiven = false; // --dt fixes a window's frame time too (else it is measured)
    bool fullscreen = false;
    int width = 1280; // window size
    int height = 720;
    bool vsync = true;
    std::uint64_t seed = 0;
    std::optional<std::filesystem::path> scenario;
    std::optional<double> runSeconds;
    std::optional<std::string> scene; // where a plain run starts (default: the build's first)
    // --check-content: the directory to check (the --content one when none was given).
    std::optional<std::filesystem::path> checkContent;
};

// The bounds of --dt, in real seconds per frame.
inline constexpr double kMinDt = 1e-6;
inline constexpr double kMaxDt = 1.0;

// Parses argv; on a bad command line returns nullopt and sets `error`.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error);
std::string usage();
// Makes the data directory if it is missing. An error text when it cannot hold the player's
// data (a file or device is there, it cannot be made, it is a kernel file system like /proc,
// the path is too long); empty when it is fine. A read-only folder is fine: the game reads it.
std::string prepareDataDir(const std::filesystem::path& dir);
// The per-user data directory: $XDG_DATA_HOME/hauler, or ~/.local/share/hauler.
std::filesystem::path defaultDataDir();
// The game's own content directory: the installed one (HAULER_CONTENT_DIR_FROM_BIN from the
// executable's folder) when it exists, else the source tree's.
std::filesystem::path defaultContentDir();

} // namespace app
