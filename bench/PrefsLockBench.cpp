// Frame times while another program holds the preference store's write lock: the game's own
// content plays from its first scene, a preference changes every frame (so every frame
// commits), and from frame 60 to frame 540 of 600 a separate `sqlite3` process keeps a write
// transaction open on prefs.sqlite. Prints one JSON line: the slowest frame with and without
// the lock, the frames over 50 ms, and whether every change reached the file after the lock
// went. Goal: no frame over 50 ms (before the fix each locked frame waited 2 s).
//
//   bench_prefs_locked [DATA_DIR]   (a fresh temporary folder by default)
#include "app/Options.h"
#include "app/Runtime.h"
#include "engine/io/Log.h"
#include "engine/io/PrefStore.h"
#include "engine/run/Engine.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    std::filesystem::path data;
    if (argc > 1) {
        data = argv[1];
    } else {
        char folder[] = "/tmp/hauler-prefs-lock-XXXXXX";
        data = mkdtemp(folder);
    }
    std::string error;
    auto options = app::parseOptions({"--headless", "--data-dir", data.string()}, error);
    if (!options) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    eng::Log::setStderr(false);
    app::Runtime runtime(*options);
    runtime.boot({});
    eng::PrefStore& prefs = runtime.engine().prefs();
    FILE* holder = nullptr;
    double slowestLocked = 0, slowestFree = 0;
    int over50 = 0;
    std::uint64_t commitsBefore = 0, lockedCommits = 0;
    constexpr int kFrames = 600, kLockFrom = 60, kLockTo = 540;
    for (int frame = 0; frame < kFrames; ++frame) {
        if (frame == kLockFrom) {
            const std::string command = "sqlite3 '" + (data / "prefs.sqlite").string() + "'";
            holder = popen(command.c_str(), "w");
            std::fputs("BEGIN IMMEDIATE;\nUPDATE prefs SET value = value;\n", holder);
            std::fflush(holder);
            usleep(200 * 1000); // the lock is taken before the next frame
            commitsBefore = prefs.commitCount();
        }
        if (frame == kLockTo) {
            lockedCommits = prefs.commitCount() - commitsBefore;
            std::fputs("COMMIT;\n", holder);
            pclose(holder);
        }
        prefs.setInt("benchFrame", frame);
        const auto start = std::chrono::steady_clock::now();
        runtime.frame();
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        double& slowest = frame >= kLockFrom && frame < kLockTo ? slowestLocked : slowestFree;
        slowest = std::max(slowest, ms);
        over50 += ms > 50;
    }
    prefs.commit();
    const std::string command = "sqlite3 '" + (data / "prefs.sqlite").string() +
                                "' \"SELECT value FROM prefs WHERE key = 'benchFrame'\"";
    FILE* reader = popen(command.c_str(), "r");
    int stored = -1;
    if (std::fscanf(reader, "%d", &stored) != 1) {
        stored = -1;
    }
    pclose(reader);
    std::printf(
        "{\"frames\": %d, \"locked_frames\": %d, \"slowest_locked_ms\": %.2f, "
        "\"slowest_unlocked_ms\": %.2f, \"frames_over_50ms\": %d, \"commits_while_locked\": %llu, "
        "\"stored_last\": %s}\n",
        kFrames, kLockTo - kLockFrom, slowestLocked, slowestFree, over50,
        static_cast<unsigned long long>(lockedCommits), stored == kFrames - 1 ? "true" : "false");
    return over50 == 0 && stored == kFrames - 1 ? 0 : 1;
}
