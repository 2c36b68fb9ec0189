// Engine benchmarks: the cost of the per-frame update dispatch, and of loading
// a large scene file.
//
//   BM_ComponentUpdate   10,000 objects, each with a component whose update is trivial;
//                        "per_update" is the frame time divided by the number of updates
//                        (dispatch + trivial body + the frame's fixed overhead spread out).
//                        Goal: under 20 ns.
//   BM_IdleComponents    the same objects with components that do not override update:
//                        the frame should cost next to nothing.
//   Both also report "allocs_per_frame": an idle frame should allocate nothing.
//   BM_SceneLoad         a 10,000-object scene: parse + build + activate (awake, enable,
//                        start) + unload, with the file's text kept as in a running game.
//                        Goal: 50 ms.
//   BM_SceneLoadCold     the same with the JSON read from disk each time.
//   BM_SceneFirstFrameCold  the 10,000-object file cold: read, parse, build and the frame
//                        that starts it, in a fresh engine (made and dropped off the clock).
//                        Goal: 5 ms.
//   BM_WaitingSequences  100,000 timed sequences, all waiting (game and real seconds, far
//                        off): the cost of a frame in which none is due. Goal: 20 us.
//   BM_FailedLoadOfSiblings, BM_CollidersOnOneObject: see below.
//   BM_DestroySiblings   N children of one parent destroyed one by one (deferred, swept at
//                        the end of the frame). Goal: linear in N (a low RMS against the
//                        O(N) fit; 100,000 siblings well under 100 ms).
#include "bench/AllocationCount.h"
#include "engine/io/Log.h"
#include "engine/reflect/Reflect.h"
#include "engine/run/Engine.h"
#include "engine/time/Sequence.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

constexpr int kObjects = 10000;

class Spinner : public eng::Component {
public:
    float angle = 0;
    void update() override { angle += 1.0f; }
};

class Idle : public eng::Component {
public:
    int started = 0;
    void start() override { ++started; }
};

// A typical scene component: a few fields, one of them a reference, and a start.
class Prop : public eng::Component {
public:
    float speed = 0;
    std::string label;
    eng::Vec3 offset;
    eng::Handle<eng::GameObject> anchor;
    bool ready = false;
    void start() override { ready = true; }
};

template <class C> void runFrames(benchmark::State& state) {
    eng::EngineConfig config;
    eng::Engine engine(config);
    for (int i = 0; i < kObjects; ++i) {
        engine.createObject("Object").addComponent<C>();
    }
    engine.runFrame(); // the starts
    const std::uint64_t allocationsBefore = bench::allocationCount();
    for (auto _ : state) {
        engine.runFrame();
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::allocationCount() - allocationsBefore) /
        static_cast<double>(state.iterations());
    const double updates = static_cast<double>(state.iterations()) * kObjects;
    state.SetItemsProcessed(static_cast<std::int64_t>(updates));
    state.counters["per_update"] =
        benchmark::Counter(updates, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ComponentUpdate(benchmark::State& state) {
    runFrames<Spinner>(state);
}
BENCHMARK(BM_ComponentUpdate)->Unit(benchmark::kMicrosecond);

void BM_IdleComponents(benchmark::State& state) {
    runFrames<Idle>(state);
}
BENCHMARK(BM_IdleComponents)->Unit(benchmark::kMicrosecond);

// A content directory with an empty scene and a 10,000-object one: 2,500 roots, each
// with three children, every object carrying a Prop that refers to its root.
class BigContent {
public:
    BigContent() {
        dir_ = std::filesystem::temp_directory_path() /
               ("hauler-bench-engine-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_ / "scenes");
        std::ofstream(dir_ / "build.json") << R"({"scenes": ["Empty", "Big"]})";
        std::ofstream(dir_ / "scenes" / "Empty.json") << R"({"objects": []})";
        eng::Json objects = eng::Json::array();
        constexpr int kChildren = 3;
        for (int r = 0; r < kObjects / (kChildren + 1); ++r) {
            const std::string name = "Stack " + std::to_string(r);
            auto prop = [&](int i) {
                return eng::Json{{"type", "BenchProp"},
                                 {"speed", 1.5 * i},
                                 {"label", "crate"},
                                 {"offset", {i, 0, 1}},
                                 {"anchor", name}};
            };
            eng::Json children = eng::Json::array();
            for (int c = 0; c < kChildren; ++c) {
                children.push_back({{"name", "Crate " + std::to_string(c)},
                                    {"position", {0, c, 0}},
                                    {"components", eng::Json::array({prop(c)})}});
            }
            objects.push_back({{"name", name},
                               {"tag", "Cargo"},
                               {"position", {r, 0, 0}},
                               {"rotation", {0, r % 360, 0}},
                               {"components", eng::Json::array({prop(r)})},
                               {"children", children}});
        }
        std::ofstream(dir_ / "scenes" / "Big.json") << eng::Json{{"objects", objects}}.dump();
    }
    ~BigContent() { std::filesystem::remove_all(dir_); }
    const std::filesystem::path& dir() const { return dir_; }

private:
    std::filesystem::path dir_;
};

const BigContent& content() {
    static BigContent c;
    return c;
}

void registerTypes() {
    eng::registerEngineTypes();
    eng::TypeRegistry::global()
        .component<Prop>("BenchProp")
        .field("speed", &Prop::speed)
        .field("label", &Prop::label)
        .field("offset", &Prop::offset)
        .field("anchor", &Prop::anchor);
}

std::unique_ptr<eng::Engine> bigEngine() {
    eng::EngineConfig config;
    config.contentDir = content().dir();
    auto engine = std::make_unique<eng::Engine>(config);
    engine->loadBuildList();
    return engine;
}

// Loads the big scene and then the empty one; fails the benchmark when a load fails.
bool loadAndUnload(benchmark::State& state, eng::Engine& engine) {
    engine.loadScene("Big");
    engine.runFrame();
    if (auto error = engine.takeLoadError()) {
        state.SkipWithError(error->c_str());
        return false;
    }
    benchmark::DoNotOptimize(engine.activeScene().roots().data());
    engine.loadScene("Empty");
    engine.runFrame();
    return true;
}

void BM_SceneLoad(benchmark::State& state) {
    registerTypes();
    auto engine = bigEngine();
    if (!loadAndUnload(state, *engine)) { // parses and caches the file
        return;
    }
    for (auto _ : state) {
        if (!loadAndUnload(state, *engine)) {
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_SceneLoad)->Unit(benchmark::kMillisecond);

void BM_SceneLoadCold(benchmark::State& state) {
    registerTypes();
    for (auto _ : state) {
        auto engine = bigEngine();
        if (!loadAndUnload(state, *engine)) {
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_SceneLoadCold)->Unit(benchmark::kMillisecond);

void BM_SceneFirstFrameCold(benchmark::State& state) {
    registerTypes();
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = bigEngine();
        state.ResumeTiming();
        engine->loadScene("Big");
        engine->runFrame();
        state.PauseTiming();
        if (auto error = engine->takeLoadError()) {
            state.SkipWithError(error->c_str());
            return;
        }
        engine.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_SceneFirstFrameCold)->Unit(benchmark::kMillisecond);

class Waiter : public eng::Component {
public:
    eng::Sequence waitLong(bool real, float seconds) {
        if (real) {
            co_await eng::WaitForSecondsRealtime(seconds);
        } else {
            co_await eng::WaitForSeconds(seconds);
        }
    }
};

void BM_WaitingSequences(benchmark::State& state) {
    constexpr int kSequences = 100000;
    eng::EngineConfig config;
    eng::Engine engine(config);
    auto& waiter = engine.createObject("Waiter").addComponent<Waiter>();
    for (int i = 0; i < kSequences; ++i) {
        waiter.startSequence(waiter.waitLong(i % 2 == 0, 1e6f + static_cast<float>(i)));
    }
    engine.runFrame();
    for (auto _ : state) {
        engine.runFrame();
    }
    if (engine.runningSequenceCount() != kSequences) {
        state.SkipWithError("a sequence ended early");
    }
    state.counters["sequences"] = kSequences;
}
BENCHMARK(BM_WaitingSequences)->Unit(benchmark::kMicrosecond);

void BM_DestroySiblings(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    eng::EngineConfig config;
    eng::Engine engine(config);
    for (auto _ : state) {
        state.PauseTiming();
        eng::GameObject& parent = engine.createObject("Parent");
        std::vector<eng::GameObject*> children;
        children.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            children.push_back(&engine.createObject("Child", &parent));
        }
        engine.runFrame();
        state.ResumeTiming();
        for (eng::GameObject* child : children) {
            engine.destroy(*child);
        }
        engine.runFrame();
        state.PauseTiming();
        engine.destroyImmediate(parent);
        state.ResumeTiming();
    }
    state.SetComplexityN(count);
}
BENCHMARK(BM_DestroySiblings)
    ->RangeMultiplier(4)
    ->Range(6250, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// A content directory holding one scene file, removed with it.
class OneScene {
public:
    OneScene(const std::string& tag, const std::string& json) {
        dir_ = std::filesystem::temp_directory_path() /
               ("hauler-bench-" + tag + "-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_ / "scenes");
        std::ofstream(dir_ / "build.json") << R"({"scenes": ["S"]})";
        std::ofstream(dir_ / "scenes" / "S.json") << json;
    }
    ~OneScene() { std::filesystem::remove_all(dir_); }
    std::unique_ptr<eng::Engine> engine() const {
        eng::EngineConfig config;
        config.contentDir = dir_;
        auto e = std::make_unique<eng::Engine>(config);
        e->loadBuildList();
        return e;
    }

private:
    std::filesystem::path dir_;
};

// N children of one object and then an unknown component type: the load fails after
// building them all and takes them back. Goal: linear in N (400,000 took 25 s when each
// child was searched for and erased from the front of its parent's list).
void BM_FailedLoadOfSiblings(benchmark::State& state) {
    registerTypes();
    const int count = static_cast<int>(state.range(0));
    std::string json = R"({"objects": [{"name": "P", "children": [)";
    for (int i = 0; i < count; ++i) {
        json += R"({"name": "c"},)";
    }
    json += R"({"name": "bad", "components": [{"type": "NoSuchType"}]}]}]})";
    const OneScene scene("siblings", json);
    auto engine = scene.engine();
    eng::Log::setStderr(false);
    for (auto _ : state) {
        engine->loadScene("S");
        engine->runFrame();
        if (!engine->takeLoadError()) {
            state.SkipWithError("the bad file loaded");
            return;
        }
    }
    state.SetComplexityN(count);
}
BENCHMARK(BM_FailedLoadOfSiblings)
    ->RangeMultiplier(4)
    ->Range(25000, 400000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// N box colliders side by side on one object (static; or with a body after them), loaded
// and run for two frames in a fresh engine. Goal: linear in N (20,000 took 25 s when each
// collider looked through all of its object's components for a body).
void BM_CollidersOnOneObject(benchmark::State& state) {
    registerTypes();
    const int count = static_cast<int>(state.range(0));
    const bool body = state.range(1) != 0;
    std::string json = R"({"objects": [{"name": "P", "components": [)";
    for (int i = 0; i < count; ++i) {
        json += (i ? "," : "") + std::string(R"({"type": "BoxCollider", "center": [)") +
                std::to_string(i % 100) + ", 0, " + std::to_string(i / 100) + "]}";
    }
    json += body ? R"(, {"type": "PhysicsBody"}]}]})" : "]}]}";
    const OneScene scene("colliders", json);
    for (auto _ : state) {
        auto engine = scene.engine();
        engine->loadScene("S");
        engine->runFrame();
        engine->runFrame();
        if (auto error = engine->takeLoadError()) {
            state.SkipWithError(error->c_str());
            return;
        }
    }
    state.SetComplexityN(count);
}
BENCHMARK(BM_CollidersOnOneObject)
    ->ArgsProduct({{2500, 5000, 10000, 20000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
