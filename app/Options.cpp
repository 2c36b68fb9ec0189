#include "app/Options.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#ifndef HAULER_SOURCE_CONTENT_DIR
#define HAULER_SOURCE_CONTENT_DIR "content"
#endif

namespace app {

namespace {
bool parseDouble(const std::string& s, double& out) {
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return !s.empty() && end == s.c_str() + s.size() && std::isfinite(out);
}
} // namespace

std::string usage() {
    return R"(Usage: hauler [--headless] [OPTIONS]

Hauler: a truck-cargo driving game. Without --headless it opens a window.

Options:
  --headless          run without a window
  --windowed          play in a window (the default)
  --fullscreen        play full screen (F11 switches while playing)
  --size WxH          the window's size (default 1280x720)
  --no-vsync          do not wait for the display; keep to the game's target frame rate
  --content DIR       the content directory (default: the game's own)
  --data-dir DIR      where preferences, logs, screenshots, the analytics log and
                      crash reports live (default: $XDG_DATA_HOME/hauler)
  --dt S              real seconds per frame (default 1/60 headless; measured in a
                      window unless given)
  --seed N            seed of the game's random numbers (default 0); headless runs
                      are deterministic for a given seed, dt and script
  --scenario FILE     run a scenario script; exit 0 when every expectation held,
                      1 at the first failed expectation, 2 for an error in the
                      script or the content
  --autoplay          boot the game and let the autopilot play every level
  --run SECONDS       stop a headless run after this much real time of frames
  --help              show this text

Exit codes: 0 success; 1 a failed expectation (or an autoplay that did not finish
every level); 2 a bad command line, script or content.
)";
}

std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error) {
    Options o;
    o.contentDir = defaultContentDir();
    o.dataDir = defaultDataDir();
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](const char* what) -> const std::string* {
            if (i + 1 >= args.size()) {
                error = a + " needs " + what;
                return nullptr;
            }
            return &args[++i];
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--windowed") {
            o.fullscreen = false;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--no-vsync") {
            o.vsync = false;
        } else if (a == "--size") {
            const std::string* v = value("a size WxH");
            if (!v) {
                return std::nullopt;
            }
            int w = 0, h = 0;
            char x = 0, rest = 0;
            if (std::sscanf(v->c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || x != 'x' || w < 64 ||
                h < 64 || w > 16384 || h > 16384) {
                error = "--size expects WIDTHxHEIGHT, each 64 to 16384 pixels, got \"" + *v + "\"";
                return std::nullopt;
            }
            o.width = w;
            o.height = h;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--content") {
            const std::string* v = value("a directory");
            if (!v) {
                return std::nullopt;
            }
            o.contentDir = *v;
        } else if (a == "--data-dir") {
            const std::string* v = value("a directory");
            if (!v) {
                return std::nullopt;
            }
            o.dataDir = *v;
        } else if (a == "--dt") {
            const std::string* v = value("a number of seconds");
            if (!v) {
                return std::nullopt;
            }
            if (!parseDouble(*v, o.dt) || o.dt <= 0 || o.dt > 1) {
                error = "--dt expects seconds per frame above 0 and at most 1, got \"" + *v + "\"";
                return std::nullopt;
            }
            o.dtGiven = true;
        } else if (a == "--seed") {
            const std::string* v = value("a number");
            if (!v) {
                return std::nullopt;
            }
            auto [p, ec] = std::from_chars(v->data(), v->data() + v->size(), o.seed);
            if (ec != std::errc() || p != v->data() + v->size()) {
                error = "--seed expects a non-negative integer, got \"" + *v + "\"";
                return std::nullopt;
            }
        } else if (a == "--scenario") {
            const std::string* v = value("a script file");
            if (!v) {
                return std::nullopt;
            }
            o.scenario = *v;
        } else if (a == "--run") {
            const std::string* v = value("a number of seconds");
            if (!v) {
                return std::nullopt;
            }
            double s = 0;
            if (!parseDouble(*v, s) || s < 0) {
                error = "--run expects a non-negative number of seconds, got \"" + *v + "\"";
                return std::nullopt;
            }
            o.runSeconds = s;
        } else {
            error = "unknown option \"" + a + "\" (see hauler --help)";
            return std::nullopt;
        }
    }
    return o;
}

std::filesystem::path defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        return std::filesystem::path(xdg) / "hauler";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::filesystem::path(home) / ".local" / "share" / "hauler";
    }
    return std::filesystem::current_path() / "hauler-data";
}

std::filesystem::path defaultContentDir() {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n > 0) {
        buf[n] = 0;
        std::filesystem::path installed =
            std::filesystem::path(buf).parent_path().parent_path() / "share" / "hauler" / "content";
        std::error_code ec;
        if (std::filesystem::is_directory(installed, ec)) {
            return installed;
        }
    }
    return HAULER_SOURCE_CONTENT_DIR;
}

} // namespace app
