// Heap allocations per frame over the fifteen-level autoplay, counted by a
// replaced operator new (AllocationCount.cpp). Only the frames themselves are
// counted, not the autoplay driver's own work between them.
//
//   load frames   frames that apply a scene load (building a scene allocates)
//   play frames   the other frames while the play scene "GamePlay" is up
//   other frames  menus, splash
// For each: the number of frames, the allocations in all, and the most in one
// frame. Goal: a steady gameplay frame allocates nothing (play max 0).
//
//   bench_autoplay_allocs [--stacks N] [DATA_DIR]
//
// --stacks N prints the call stacks of the allocations in the first N frames
// outside loads that allocate (link with symbols exported: see CMakeLists.txt;
// functions in anonymous namespaces show as module+offset, for addr2line).
#include "app/Autoplay.h"
#include "app/Options.h"
#include "app/Runtime.h"
#include "bench/AllocationCount.h"
#include "engine/io/Log.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <unistd.h>

namespace {

struct Tally {
    std::uint64_t frames = 0, allocations = 0, most = 0, busy = 0;
    void add(std::uint64_t n) {
        ++frames;
        allocations += n;
        most = std::max(most, n);
        busy += n > 0 ? 1 : 0;
    }
    void print(const char* what) const {
        std::printf("%-13s %7llu frames  %8llu allocations  max %5llu per frame  %6llu frames "
                    "allocating\n",
                    what, static_cast<unsigned long long>(frames),
                    static_cast<unsigned long long>(allocations),
                    static_cast<unsigned long long>(most), static_cast<unsigned long long>(busy));
    }
};

class Counter : public app::FrameObserver {
public:
    explicit Counter(int stacks) : stacks_(stacks) {}

    void beforeFrame(eng::Engine& engine) override {
        loading_ = engine.sceneLoadPending();
        tracing_ = !loading_ && stacks_ > 0;
        if (tracing_) {
            bench::startTracing();
        }
        start_ = bench::allocationCount();
    }
    void afterFrame(eng::Engine& engine) override {
        std::uint64_t n = bench::allocationCount() - start_;
        if (tracing_) {
            bench::stopTracing();
        }
        const bool playing = engine.activeScene().name() == "GamePlay";
        if (loading_) {
            load.add(n);
        } else if (playing) {
            play.add(n);
        } else {
            other.add(n);
        }
        if (tracing_ && n > 0) {
            --stacks_;
            std::printf("frame %llu (%s, scene %s): %llu allocations\n",
                        static_cast<unsigned long long>(engine.clock().frameCount),
                        playing ? "play" : "other", engine.activeScene().name().c_str(),
                        static_cast<unsigned long long>(n));
            bench::printTrace(stdout);
        }
    }
    Tally load, play, other;

private:
    int stacks_;
    bool loading_ = false;
    bool tracing_ = false;
    std::uint64_t start_ = 0;
};

} // namespace

int main(int argc, char** argv) {
    int stacks = 0;
    std::filesystem::path data;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--stacks" && i + 1 < argc) {
            stacks = std::atoi(argv[++i]);
        } else if (arg.starts_with("-") || !data.empty()) {
            std::fprintf(stderr, "usage: bench_autoplay_allocs [--stacks N] [DATA_DIR]\n");
            return 2;
        } else {
            data = arg;
        }
    }
    const bool ownData = data.empty();
    if (ownData) {
        data = std::filesystem::temp_directory_path() /
               ("hauler-bench-allocs-" + std::to_string(getpid()));
    }
    std::string error;
    auto options =
        app::parseOptions({"--headless", "--autoplay", "--data-dir", data.string()}, error);
    if (!options) {
        std::fprintf(stderr, "bench_autoplay_allocs: %s\n", error.c_str());
        return 2;
    }
    int code = 0;
    Counter counter(stacks);
    {
        eng::Log::setStderr(false);
        app::Runtime runtime(*options);
        std::ostringstream transcript;
        code = app::runAutoplay(runtime, transcript, &counter);
        if (code != 0) {
            std::fprintf(stderr, "%s", transcript.str().c_str());
        }
    }
    if (ownData) {
        std::filesystem::remove_all(data);
    }
    counter.load.print("load frames");
    counter.play.print("play frames");
    counter.other.print("other frames");
    std::printf("steady gameplay frame: max %llu allocations (goal 0)\n",
                static_cast<unsigned long long>(counter.play.most));
    return code;
}
