// The screen UI's cost in a window: 200 buttons, each an image with a label, laid
// out, picked and drawn at 1280 x 720 through OpenGL (run under a display; Xvfb
// with Mesa's llvmpipe is the reference: `xvfb-run -a -s "-screen 0 1920x1080x24"
// env LP_NUM_THREADS=2 taskset -c 0,1 build/release/bench/bench_ui`).
//
//   BM_UiDraw     layout + draw + glFinish of the whole UI; "draw_calls" and
//                 "allocs_per_frame" (once the texts are laid out: goal 0) per frame.
//                 Goal: about 5 ms, a quarter of a 50 fps frame, the rest for the 3D pass.
//   BM_ClearOnly  the floor: clearing the window and waiting for the rasteriser.
//   BM_UiLayout   layout alone (engine side, no GL).
//   BM_UiPick     one pointer press resolved against the laid-out UI.
#include "bench/AllocationCount.h"
#include "engine/reflect/Reflect.h"
#include "engine/run/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UI.h"
#include "engine/ui/UiEventSystem.h"
#include "frontend/ui/UiRenderer.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <string>

namespace {

constexpr int kWidth = 1280, kHeight = 720, kElements = 200;

// 200 buttons in a 20 x 10 grid, each a tinted image with a centred label.
void buildMenu(eng::Engine& engine) {
    eng::GameObject& canvas = engine.createObject("Canvas");
    canvas.addComponent<eng::Canvas>();
    for (int i = 0; i < kElements; ++i) {
        eng::GameObject& b = engine.createObject("Button" + std::to_string(i), &canvas);
        auto& rt = b.addComponent<eng::RectTransform>();
        rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
        rt.anchoredPosition = {static_cast<float>(10 + (i % 20) * 63),
                               static_cast<float>(10 + (i / 20) * 70)};
        rt.sizeDelta = {58, 60};
        b.addComponent<eng::Image>().color = {0.2f, 0.3f + 0.003f * i, 0.6f, 1};
        b.addComponent<eng::Button>();
        eng::GameObject& label = engine.createObject("Label", &b);
        auto& t = label.addComponent<eng::Text>();
        t.text = "Deliver item " + std::to_string(i); // longer than a short string
        t.color = {1, 1, 1, 1};
        t.alignment = eng::TextAnchor::MiddleCenter;
    }
}

struct Window {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    Window() {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            return;
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        window = SDL_CreateWindow("bench ui", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL);
        context = window ? SDL_GL_CreateContext(window) : nullptr;
        SDL_GL_SetSwapInterval(0);
    }
    ~Window() {
        if (context) {
            SDL_GL_DeleteContext(context);
        }
        if (window) {
            SDL_DestroyWindow(window);
        }
    }
};

void BM_UiDraw(benchmark::State& state) {
    Window w;
    if (!w.context) {
        state.SkipWithError("no display or no GL 3.3 core context");
        return;
    }
    eng::registerEngineTypes();
    eng::Engine engine(eng::EngineConfig{});
    buildMenu(engine);
    engine.runFrame();
    eng::UiEventSystem events;
    frontend::UiRenderer renderer(engine.config().contentDir);
    events.layout(engine, {kWidth, kHeight});
    renderer.draw(engine, events, kWidth, kHeight); // lays the texts out once
    std::uint64_t allocs = bench::allocationCount();
    for (auto _ : state) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        events.layout(engine, {kWidth, kHeight});
        renderer.draw(engine, events, kWidth, kHeight);
        glFinish();
    }
    state.counters["allocs_per_frame"] = static_cast<double>(bench::allocationCount() - allocs) /
                                         static_cast<double>(state.iterations());
    state.counters["draw_calls"] = renderer.lastDrawCalls();
    state.counters["quads"] = renderer.lastQuadCount();
}
BENCHMARK(BM_UiDraw)->Unit(benchmark::kMillisecond);

void BM_ClearOnly(benchmark::State& state) {
    Window w;
    if (!w.context) {
        state.SkipWithError("no display or no GL 3.3 core context");
        return;
    }
    for (auto _ : state) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glFinish();
    }
}
BENCHMARK(BM_ClearOnly)->Unit(benchmark::kMillisecond);

void BM_UiLayout(benchmark::State& state) {
    eng::registerEngineTypes();
    eng::Engine engine(eng::EngineConfig{});
    buildMenu(engine);
    engine.runFrame();
    eng::UiLayout layout;
    for (auto _ : state) {
        layout.build(engine, {kWidth, kHeight});
        benchmark::DoNotOptimize(layout.elements().data());
    }
}
BENCHMARK(BM_UiLayout)->Unit(benchmark::kMicrosecond);

void BM_UiPick(benchmark::State& state) {
    eng::registerEngineTypes();
    eng::Engine engine(eng::EngineConfig{});
    buildMenu(engine);
    engine.runFrame();
    eng::UiEventSystem events;
    events.layout(engine, {kWidth, kHeight});
    for (auto _ : state) {
        benchmark::DoNotOptimize(events.pick({640, 360}));
    }
}
BENCHMARK(BM_UiPick)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
