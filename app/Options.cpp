/*
 * Turns the argument list into one Options value and works out where the content and data folders
 * lie. parseOptions starts from the defaults, lets CLI11 split the words into flags and values,
 * applies the values through a table of small functions in the order they were typed, and last
 * refuses combinations that cannot go together. A bad command line comes back as text, so the
 * caller chooses how to print it. prepareDataDir is a separate step: parsing creates no folder,
 * and this one makes the data folder or says why it cannot keep the player's progress.
 */
#include "app/Options.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <unistd.h>

// Linux's file system kinds; the browser build's folders are emscripten's own.
#if __has_include(<linux/magic.h>)
#include <linux/magic.h>
#include <sys/statfs.h>
#define HAULER_KERNEL_FILE_SYSTEMS 1
#endif

#ifndef HAULER_SOURCE_CONTENT_DIR
// Used when the build defines no source directory; being relative, it is then looked up from the
// working directory.
#define HAULER_SOURCE_CONTENT_DIR "content"
#endif

namespace app {

namespace {

// The whole text has to be a number: strtod stops at the first character it cannot use, so "0.5s"
// leaves `end` short of the end and is refused. The isfinite test refuses "inf", "nan" and an
// overflow such as "1e999", which strtod turns into infinity. `out` is written even when the
// result is false.
bool parseDouble(const std::string& s, double& out) {
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return !s.empty() && end == s.c_str() + s.size() && std::isfinite(out);
}

// What CLI11 records for an option given as the last word with no value after it.
const std::string kNoValue = "\x01";

// An option with one value: its name, what its value is (for "--x needs ..."), and how the
// value lands in the options. `apply` returns an error text, or an empty one when it took.
struct ValueOption {
    const char* name;
    const char* needs;
    std::function<std::string(const std::string& value, Options& out)> apply;
};

// Built on the first call and kept until the program exits, so parseOptions can hold pointers to
// its entries.
const std::vector<ValueOption>& valueOptions() {
    static const std::vector<ValueOption> table = {
        {"--content", "a directory",
         [](const std::string& v, Options& o) {
             o.contentDir = v;
             return std::string();
         }},
        {"--data-dir", "a directory",
         [](const std::string& v, Options& o) {
             // Runtime takes an empty data directory to mean no lock and no log file, so an empty
             // word must not get through as if it were a folder.
             if (v.empty()) {
                 return std::string("--data-dir needs a directory, got an empty one (the game "
                                    "would keep no progress)");
             }
             o.dataDir = v;
             return std::string();
         }},
        {"--dt", "a number of seconds",
         [](const std::string& v, Options& o) {
             // Below a microsecond a second of game time takes a million frames; above a
             // second the physics steps of 0.02 s pile up 50 to a frame.
             if (!parseDouble(v, o.dt) || o.dt < kMinDt || o.dt > kMaxDt) {
                 // parseDouble has already overwritten o.dt here, which does not matter because an
                 // error text makes parseOptions drop the whole Options.
                 return "--dt expects seconds per frame from 0.000001 to 1, got \"" + v + "\"";
             }
             o.dtGiven = true;
             return std::string();
         }},
        {"--seed", "a number",
         [](const std::string& v, Options& o) {
             // Reading into an unsigned type takes no sign and no leading space, so "-1" fails at
             // once. A number above 64 bits sets `ec`, and "12x" leaves `p` short of the end.
             auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), o.seed);
             if (ec != std::errc() || p != v.data() + v.size()) {
                 return "--seed expects a non-negative integer, got \"" + v + "\"";
             }
             return std::string();
         }},
        {"--scenario", "a script file",
         [](const std::string& v, Options& o) {
             o.scenario = v;
             return std::string();
         }},
        {"--scene", "a scene name",
         [](const std::string& v, Options& o) {
             if (v.empty()) {
                 return std::string("--scene expects the name of a scene, got \"\"");
             }
             o.scene = v;
             return std::string();
         }},
        {"--size", "a size WxH",
         [](const std::string& v, Options& o) {
             int w = 0, h = 0;
             char x = 0, rest = 0;
             // The fourth conversion is there to catch trailing text: "1280x720" fills three
             // fields and passes, "1280x720p" also fills `rest` and returns 4, and "1280" returns
             // 1. The separator is read as a character and compared, so "1280*720" is refused too.
             if (std::sscanf(v.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || x != 'x' || w < 64 ||
                 h < 64 || w > 16384 || h > 16384) {
                 return "--size expects WIDTHxHEIGHT, each 64 to 16384 pixels, got \"" + v + "\"";
             }
             o.width = w;
             o.height = h;
             return std::string();
         }},
        {"--run", "a number of seconds",
         [](const std::string& v, Options& o) {
             double s = 0;
             // Zero is allowed: the plain run then boots and ends before its first frame.
             if (!parseDouble(v, s) || s < 0) {
                 return "--run expects a non-negative number of seconds, got \"" + v + "\"";
             }
             o.runSeconds = s;
             return std::string();
         }},
    };
    return table;
}

} // namespace

// The defaults and limits in this text are typed by hand, not taken from Options, so a change to
// one of them has to be made here as well.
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
  --scene NAME        start at that scene instead of the build's first (a plain
                      run; scripts start at a scene with "load NAME" before boot)
  --run SECONDS       stop a plain run after this much real time of frames
  --check-content [DIR]
                      load every scene of the build list and every prefab of DIR
                      (default: the --content directory), report every error, exit
  --version           show the game's version (and the commit it was built from)
  --help              show this text

Exit codes: 0 success; 1 a failed expectation (or an autoplay that did not finish
every level); 2 a bad command line, script or content; 3 another game is running
on the same data directory; 4 the display went away under a windowed game; 5 a
scenario or the autoplay stopped by SIGTERM or SIGINT before it was over (the
preferences are saved).
)";
}

std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error) {
    Options o;
    // The defaults go in before parsing, so a given --content or --data-dir simply overwrites
    // them.
    o.contentDir = defaultContentDir();
    o.dataDir = defaultDataDir();

    CLI::App cli("hauler");
    // Our own usage text and messages; whatever CLI11 does not know is reported by us.
    cli.set_help_flag();
    // Unknown words are collected in remaining() instead of making parse() throw, which lets the
    // check further down word the message.
    cli.allow_extras();
    cli.add_flag("--headless", o.headless);
    cli.add_flag("-h,--help", o.help);
    cli.add_flag("--version", o.version);
    cli.add_flag("--autoplay", o.autoplay);
    // These stay local because they need checking against each other first, and two of them have
    // no field of the same meaning in Options.
    bool fullscreen = false, windowed = false, noVsync = false;
    cli.add_flag("--fullscreen", fullscreen);
    cli.add_flag("--windowed", windowed);
    cli.add_flag("--no-vsync", noVsync);
    // The value is optional: without one, the --content directory is checked.
    CLI::Option* checkContent = cli.add_option("--check-content")
                                    ->expected(0, 1)
                                    ->default_str(kNoValue)
                                    ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    // Leads from CLI11's option object back to its table entry, since parse_order() gives only the
    // former.
    std::map<const CLI::Option*, const ValueOption*> byOption;
    for (const ValueOption& v : valueOptions()) {
        // Accepting zero values makes a bare "--dt" record kNoValue instead of failing inside
        // CLI11, so the message can say what is needed. TakeAll keeps the value of each repeat,
        // which the loop over parse_order() relies on.
        CLI::Option* opt =
            cli.add_option(v.name)->expected(0, 1)->default_str(kNoValue)->multi_option_policy(
                CLI::MultiOptionPolicy::TakeAll);
        byOption[opt] = &v;
    }
    // CLI11 wants argv order with the program name last-to-first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        cli.parse(reversed);
    } catch (const CLI::ParseError& e) {
        error = e.what();
        return std::nullopt;
    }
    // Values land in the order they were given, so the last one wins and the first bad one
    // is the one reported.
    std::map<const CLI::Option*, std::size_t> taken;
    for (const CLI::Option* opt : cli.parse_order()) {
        auto it = byOption.find(opt);
        // Flags and --check-content appear in the parse order too, but have no table entry and are
        // dealt with elsewhere.
        if (it == byOption.end()) {
            continue;
        }
        // An option is listed once per appearance, and `taken` counts how many of its results are
        // used up. For "--seed 1 --dt 0.1 --seed 2" the loop reads seed's result 0, dt's result 0,
        // then seed's result 1, so the seed ends as 2.
        const std::string& value = opt->results().at(taken[opt]++);
        if (value == kNoValue) {
            error = std::string(it->second->name) + " needs " + it->second->needs;
            return std::nullopt;
        }
        if (std::string e = it->second->apply(value, o); !e.empty()) {
            error = e;
            return std::nullopt;
        }
    }
    // Handled after the loop because the bare form needs the final content directory: in
    // "--check-content --content other" it is "other" that gets checked.
    if (checkContent->count() > 0) {
        const std::string value =
            checkContent->results().empty() ? kNoValue : checkContent->results().back();
        o.checkContent = value == kNoValue ? o.contentDir : std::filesystem::path(value);
        // An empty --content ends up here as well, since its own table entry accepts it.
        if (o.checkContent->empty()) {
            error = "--check-content needs a directory, got an empty one";
            return std::nullopt;
        }
    }
    // Tested after the values, so a command line with both a bad value and an unknown option
    // reports the bad value.
    if (!cli.remaining().empty()) {
        error = "unknown option \"" + cli.remaining().front() + "\" (see hauler --help)";
        return std::nullopt;
    }
    if (fullscreen && windowed) {
        error = "--fullscreen and --windowed exclude each other";
        return std::nullopt;
    }
    // A run is a plain game, a script or the autoplay: one of them, never two.
    if (o.autoplay && o.scenario) {
        error = "--autoplay and --scenario exclude each other (a run plays one of them)";
        return std::nullopt;
    }
    // The check above has ruled out a script together with the autoplay, so the message can name
    // the one that clashes.
    if (o.scene && (o.autoplay || o.scenario)) {
        error = std::string("--scene starts a plain run and cannot go with ") +
                (o.autoplay ? "--autoplay" : "--scenario") +
                " (a script starts at a scene with \"load NAME\" before \"boot\")";
        return std::nullopt;
    }
    o.fullscreen = fullscreen;
    o.vsync = !noVsync;
    return o;
}

// The checks run from cheap to costly: the length needs no disk access, then the folder is made,
// and only an existing folder can be asked for its file system.
std::string prepareDataDir(const std::filesystem::path& dir) {
    const std::string text = dir.string();
    // At most 80 characters of the path are repeated, so a huge argument does not flood the
    // message.
    const auto quoted =
        "--data-dir '" + (text.size() > 80 ? text.substr(0, 80) + "..." : text) + "'";
    bool longName = false;
    // Each folder name has its own limit, so a path of acceptable total length can still fail on
    // one part.
    for (const auto& part : dir) {
        longName = longName || part.string().size() > NAME_MAX;
    }
    // PATH_MAX counts the closing zero byte, hence ">=" here and one less in the message: with
    // 4096, a path of 4095 characters passes.
    if (text.size() >= PATH_MAX || longName) {
        return quoted + " is too long (" + std::to_string(text.size()) +
               " characters; a path holds at most " + std::to_string(PATH_MAX - 1) +
               ", a folder's name " + std::to_string(NAME_MAX) + ")";
    }
    std::error_code ec;
    // The error code only supplies the wording; whether a directory is there afterwards decides,
    // which also covers one that existed before.
    std::filesystem::create_directories(dir, ec);
    if (!std::filesystem::is_directory(dir)) {
        return quoted +
               (std::filesystem::exists(dir) ? " is not a directory"
                                             : " cannot be made (" + ec.message() + ")") +
               "; the game would keep no progress";
    }
#if defined(HAULER_KERNEL_FILE_SYSTEMS)
    // The kernel's own views (processes, devices, control groups) keep nothing.
    struct statfs fs {};
    // When statfs itself fails, the test is skipped and the folder is accepted.
    if (::statfs(dir.c_str(), &fs) == 0) {
        for (auto [magic, name] : {std::pair{PROC_SUPER_MAGIC, "proc"},
                                   {SYSFS_MAGIC, "sysfs"},
                                   {DEVPTS_SUPER_MAGIC, "devpts"},
                                   {CGROUP_SUPER_MAGIC, "cgroup"},
                                   {CGROUP2_SUPER_MAGIC, "cgroup2"},
                                   {DEBUGFS_MAGIC, "debugfs"},
                                   {TRACEFS_MAGIC, "tracefs"},
                                   {SECURITYFS_MAGIC, "securityfs"}}) {
            // The type of f_type differs between platforms, so the constant is converted to it
            // before comparing.
            if (fs.f_type == static_cast<decltype(fs.f_type)>(magic)) {
                return quoted + " is on the kernel's " + name +
                       " file system; the game would keep no progress";
            }
        }
    }
#endif
    return {};
}

// A variable that is set but empty counts as unset; with neither usable, the data goes below the
// working directory.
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
    // readlink adds no closing zero, so one byte of the buffer is held back for it. On failure it
    // returns -1 and the source tree's content is used.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n > 0) {
        buf[n] = 0;
        const std::filesystem::path installed =
            (std::filesystem::path(buf).parent_path() / HAULER_CONTENT_DIR_FROM_BIN)
                .lexically_normal();
        std::error_code ec;
        // The error_code form makes a folder that cannot be examined count as absent instead of
        // throwing.
        if (std::filesystem::is_directory(installed, ec)) {
            return installed;
        }
    }
    return HAULER_SOURCE_CONTENT_DIR;
}

} // namespace app
