// Window tests: an engine over a fixture content directory drawn by a real window (under
// Xvfb and Mesa's llvmpipe when there is no display), and the pictures it captures.
#pragma once

#include "engine/io/Device.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/run/Engine.h"
#include "frontend/window/Window.h"
#include "tests/support/TempDir.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>
#include <memory>
#include <stb_image.h>
#include <string>
#include <vector>

namespace windowtest {

struct Rgb {
    float r = 0, g = 0, b = 0; // 0..1
    float luminance() const { return 0.2126f * r + 0.7152f * g + 0.0722f * b; }
};

// A decoded PNG, rows from the top.
struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;

    static Picture load(const std::string& path) {
        Picture p;
        int channels = 0;
        unsigned char* data = stbi_load(path.c_str(), &p.width, &p.height, &channels, 4);
        if (data) {
            p.rgba.assign(data, data + static_cast<std::size_t>(p.width) *
                                           static_cast<std::size_t>(p.height) * 4);
            stbi_image_free(data);
        }
        return p;
    }
    // The mean colour of a region given in fractions of the picture (left, top, right, bottom).
    Rgb mean(float x0, float y0, float x1, float y1) const {
        int l = static_cast<int>(x0 * static_cast<float>(width));
        int t = static_cast<int>(y0 * static_cast<float>(height));
        int r = std::max(l + 1, static_cast<int>(x1 * static_cast<float>(width)));
        int b = std::max(t + 1, static_cast<int>(y1 * static_cast<float>(height)));
        double sum[3] = {0, 0, 0};
        int n = 0;
        for (int y = t; y < b; ++y) {
            for (int x = l; x < r; ++x) {
                const unsigned char* px =
                    &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                           static_cast<std::size_t>(x)) *
                          4];
                for (int c = 0; c < 3; ++c) {
                    sum[c] += px[c];
                }
                ++n;
            }
        }
        return {static_cast<float>(sum[0] / n / 255), static_cast<float>(sum[1] / n / 255),
                static_cast<float>(sum[2] / n / 255)};
    }
};

// Mesa unloads its driver when the display closes, which leaves the driver's own small
// leaks without a module name for tests/frontend/lsan.supp to match; keep it loaded.
inline void keepGlDriversLoaded() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            std::string name = info->dlpi_name ? info->dlpi_name : "";
            if (name.find("_dri.so") != std::string::npos) {
                dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            }
            return 0;
        },
        nullptr);
}

class WindowTest : public ::testing::Test {
protected:
    // Opens a width x height window over tests/fixtures/<content> and loads `scene`.
    void open(const std::string& content, const std::string& scene, int width = 320,
              int height = 240) {
        eng::registerEngineTypes();
        frontend::WindowOptions wo;
        wo.width = width;
        wo.height = height;
        wo.es = es;
        wo.vsync = false;
        std::string error;
        window = frontend::Window::open(wo, error);
        ASSERT_TRUE(window) << error;
        keepGlDriversLoaded();
        eng::EngineConfig config;
        config.contentDir = std::string(HAULER_TEST_FIXTURES) + "/" + content;
        config.dataDir = data.path();
        engine = std::make_unique<eng::Engine>(config);
        window->attach(*engine);
        engine->loadBuildList();
        engine->loadScene(scene);
        engine->runFrame();
    }
    bool es = false; // open an OpenGL ES 3.0 context (the browser's WebGL2) instead
    void TearDown() override {
        if (window) {
            window->detach();
        }
        engine.reset();
        window.reset();
    }
    // The frame as it stands, through the window's PNG writer.
    Picture shoot(int superSize = 1) {
        std::string path = (data.path() / "shot.png").string();
        EXPECT_TRUE(window->writePng(path, superSize));
        return Picture::load(path);
    }
    // A camera "Eye" 4 m in front of the known scene's box, drawing it over solid blue
    // into the texture.
    eng::Camera& eyeInto(const eng::RenderTextureRef& texture) {
        auto& eyeObject = engine->createObject("Eye");
        eyeObject.transform().setPositionAndRotation({0, 1, -4}, eng::Quat::identity());
        auto& eye = eyeObject.addComponent<eng::Camera>();
        eye.targetTexture = texture;
        eye.clearFlags = eng::CameraClearFlags::SolidColor;
        eye.backgroundColor = {0, 0, 1, 1};
        return eye;
    }
    eng::GameObject& object(const std::string& path) {
        eng::GameObject* go = engine->findByPath(path);
        if (!go) {
            throw std::runtime_error("no object " + path);
        }
        return *go;
    }

    testsupport::TempDir data{"hauler-window"};
    std::unique_ptr<frontend::Window> window;
    std::unique_ptr<eng::Engine> engine;
};

} // namespace windowtest
