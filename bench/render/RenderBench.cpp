// The renderer benchmark: 2,000 lit unit boxes on a 50 x 40 grid (2 units apart) on a
// ground slab, one directional light with its shadow map, ambient light, and 200 UI
// elements (a filled rectangle with a six-letter label each, through the immediate GUI
// pass), drawn by the game's own window at 1280x720.
//
//   bench_render [--scene=R1|R2] [--frames=600] [--warmup=60] [--ui=1|0] [--shot=FILE]
//
// R1 as above; R2 without shadows. Prints one JSON line: fps, mean and 95th-percentile
// frame time, draw calls and triangles of a frame. Run it under
// `LP_NUM_THREADS=2 taskset -c 0,1 xvfb-run -a -s "-screen 0 1920x1080x24"` beside the
// baseline (see README).
#include "engine/io/Device.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Light.h"
#include "engine/render/Render.h"
#include "engine/render/RenderSettings.h"
#include "engine/run/Engine.h"
#include "engine/ui/Gui.h"
#include "frontend/ui/UiPlugins.h"
#include "frontend/window/Window.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <vector>

namespace {

// Takes the first argument that begins with `--name=`, so a repeated option keeps its first value.
// `--ui` without the equals sign does not match and gives the fallback, while `--shot=` gives an
// empty string.
std::string arg(int argc, char** argv, const std::string& name, const std::string& fallback) {
    std::string prefix = "--" + name + "=";
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], prefix.c_str(), prefix.size()) == 0) {
            return argv[i] + prefix.size();
        }
    }
    return fallback;
}

// The 200 UI elements, laid out in a 20 x 10 grid over the picture.
class UiPanel : public eng::Component {
public:
    // Reads entry k of both lists for k from 0 to 199, so buildScene must have filled them before
    // the first frame. The last column runs from x = 20 + 19 * 62 = 1198 to 1254 and the last row
    // ends at 20 + 9 * 68 + 24 = 656, so the grid fits a 1280x720 picture.
    void onGui() override {
        eng::GuiStyle style;
        style.fontSize = 12;
        for (int k = 0; k < 200; ++k) {
            eng::Rect r{20.0f + static_cast<float>(k % 20) * 62.0f,
                        20.0f + static_cast<float>(k / 20) * 68.0f, 56, 24};
            eng::Gui::drawRect(r, colours[static_cast<std::size_t>(k)]);
            eng::Gui::label(r, labels[static_cast<std::size_t>(k)], style);
        }
    }
    std::vector<eng::Color> colours;
    std::vector<std::string> labels;
};

// Turns a direction into yaw about y and pitch, with no roll. The pitch is negated so that looking
// down gives a positive angle: from the eye in buildScene to the origin is 86 units with a drop of
// 43, so d.y is -0.5 and the pitch is 30 degrees.
eng::Quat facing(eng::Vec3 d) {
    d = d.normalized();
    float yaw = std::atan2(d.x, d.z) * eng::kRad2Deg;
    float pitch = -std::asin(d.y) * eng::kRad2Deg;
    return eng::Quat::euler(pitch, yaw, 0);
}

// The fixed seed repeats the same draws on each run. The UI takes its draws after the boxes have
// taken theirs, so switching it off leaves the boxes unchanged.
void buildScene(eng::Engine& engine, bool shadows, bool ui) {
    std::mt19937 rng(12345);
    std::uniform_real_distribution<float> unit(0, 1);
    eng::MeshRef box = eng::builtinMesh("box");

    auto& camera = engine.createObject("Main Camera");
    camera.setTag("MainCamera");
    eng::Vec3 eye{0, 43, 74.478f};
    camera.transform().setPositionAndRotation(eye, facing(-eye));
    camera.addComponent<eng::Camera>();

    auto& sun = engine.createObject("Sun");
    sun.transform().setRotation(facing({-0.5f, -1.0f, -0.35f}));
    auto& light = sun.addComponent<eng::Light>();
    light.shadows = shadows ? eng::LightShadows::Hard : eng::LightShadows::None;

    auto& settings = engine.createObject("Settings").addComponent<eng::RenderSettings>();
    // The slab's far corners, at x = +-55 and z = -45, are about 138 units from the eye, so 150
    // reaches past them.
    settings.shadowDistance = 150;

    auto& ground = engine.createObject("Ground");
    // One unit high and centred at -0.5, the slab has its top at y = 0, where the boxes, centred
    // at 0.5, rest.
    ground.transform().setPositionAndRotation({0, -0.5f, 0}, eng::Quat::identity());
    ground.transform().setLocalScale({110, 1, 90});
    auto& groundRenderer = ground.addComponent<eng::MeshRenderer>();
    groundRenderer.mesh = box;
    groundRenderer.material().color = {0.55f, 0.55f, 0.5f, 1};

    for (int i = 0; i < 2000; ++i) {
        // Box 0 lands at x = -49, z = -39 and box 1999 (gx 49, gz 39) at x = 49, z = 39, which
        // centres the grid on the origin.
        int gx = i % 50, gz = i / 50;
        auto& go = engine.createObject("Box" + std::to_string(i));
        go.transform().setPositionAndRotation(
            {(static_cast<float>(gx) - 24.5f) * 2, 0.5f, (static_cast<float>(gz) - 19.5f) * 2},
            eng::Quat::euler(0, unit(rng) * 90, 0));
        auto& r = go.addComponent<eng::MeshRenderer>();
        r.mesh = box;
        // A braced list is evaluated from left to right, so red, green and blue take their draws
        // in a fixed order.
        r.material().color = {0.3f + 0.7f * unit(rng), 0.3f + 0.7f * unit(rng),
                              0.3f + 0.7f * unit(rng), 1};
    }

    if (ui) {
        auto& panel = engine.createObject("Canvas").addComponent<UiPanel>();
        for (int k = 0; k < 200; ++k) {
            panel.colours.push_back({unit(rng), unit(rng), unit(rng), 0.85f});
            char text[8];
            std::snprintf(text, sizeof text, "UI %03d", k);
            panel.labels.emplace_back(text);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    std::string scene = arg(argc, argv, "scene", "R1");
    int frames = std::stoi(arg(argc, argv, "frames", "600"));
    int warmup = std::stoi(arg(argc, argv, "warmup", "60"));
    bool ui = arg(argc, argv, "ui", "1") != "0";
    std::string shot = arg(argc, argv, "shot", "");
    // Checked before the window opens, so a mistyped scene ends with code 2 without needing a
    // display.
    if (scene != "R1" && scene != "R2") {
        std::cerr << "bench_render: --scene expects R1 or R2, got \"" << scene << "\"\n";
        return 2;
    }

    frontend::WindowOptions wo;
    // With vsync on, a frame could wait for the display, and the times would show its refresh rate
    // instead of the renderer's cost.
    wo.vsync = false;
    std::string error;
    auto window = frontend::Window::open(wo, error);
    if (!window) {
        std::cerr << "bench_render: " << error << "\n";
        return 2;
    }
    eng::registerEngineTypes();
    eng::EngineConfig config;
    // The scene's one mesh comes from builtinMesh, which reads no file, so no content has to be
    // placed here for it.
    config.contentDir = std::filesystem::temp_directory_path();
    eng::Engine engine(config);
    window->attach(engine);
    auto renderTextures = [&window](const eng::RenderTexture& texture) {
        return window->renderer().colorTexture(texture);
    };
    for (auto& plugin : frontend::makeUiPlugins(engine, renderTextures)) {
        window->addPlugin(std::move(plugin));
    }
    buildScene(engine, scene == "R1", ui);

    using Clock = std::chrono::steady_clock;
    std::vector<double> ms;
    ms.reserve(static_cast<std::size_t>(frames));
    // Warm-up frames run and are timed like the others but dropped: with the defaults f goes from
    // 0 to 659, and frames 60 to 659 give the 600 samples.
    for (int f = 0; f < warmup + frames; ++f) {
        auto start = Clock::now();
        engine.runFrame();
        // The frame is done when the GPU is: without this the driver could queue frames.
        glFinish();
        double took = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (f >= warmup) {
            ms.push_back(took);
        }
    }
    if (!shot.empty()) {
        window->writePng(shot, 1);
    }
    double total = 0;
    for (double m : ms) {
        total += m;
    }
    double mean = total / static_cast<double>(ms.size());
    std::sort(ms.begin(), ms.end());
    // Relies on the ascending sort: with 600 samples, 599 * 0.95 = 569.05 is cut to index 569.
    double p95 = ms[static_cast<std::size_t>(static_cast<double>(ms.size() - 1) * 0.95)];
    const auto& stats = window->stats();
    // The rate comes from the mean time, not from averaging per-frame rates: frames of 10 and 30
    // ms have a mean of 20 ms and so count as 50 fps.
    std::printf("{\"bench\": \"render\", \"scene\": \"%s\", \"ui\": %s, \"frames\": %d, "
                "\"fps\": %.1f, \"mean_ms\": %.2f, \"p95_ms\": %.2f, \"draw_calls\": %d, "
                "\"triangles\": %ld, \"objects\": %d, \"renderer\": \"%s\"}\n",
                scene.c_str(), ui ? "true" : "false", frames, 1000.0 / mean, mean, p95,
                stats.drawCalls, stats.triangles, stats.objects,
                reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    // The engine is declared after the window and so is destroyed first; detaching here separates
    // them while both still exist.
    window->detach();
    return 0;
}
