// A small SDL window with a GL 3.3 core context for drawing tests (run them under
// Xvfb: scripts/test starts one), pixel read-back and PNG snapshots to look at.
#pragma once

#include "engine/math/Math.h"

#include <SDL.h>
#include <cmath>
#include <epoxy/gl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <iostream>
#include <stb_image_write.h>
#include <string>
#include <vector>

namespace uitest {

struct Rgb {
    int r, g, b;
};

class GlTestWindow {
public:
    GlTestWindow(int width, int height) : width_(width), height_(height) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            ADD_FAILURE() << "no display for the drawing test (run under xvfb-run): "
                          << SDL_GetError();
            return;
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        window_ = SDL_CreateWindow("hauler ui test", SDL_WINDOWPOS_UNDEFINED,
                                   SDL_WINDOWPOS_UNDEFINED, width, height, SDL_WINDOW_OPENGL);
        if (!window_) {
            ADD_FAILURE() << "no window: " << SDL_GetError();
            return;
        }
        context_ = SDL_GL_CreateContext(window_);
        if (!context_) {
            ADD_FAILURE() << "no GL 3.3 core context: " << SDL_GetError();
        }
    }
    ~GlTestWindow() {
        if (context_) {
            SDL_GL_DeleteContext(context_);
        }
        if (window_) {
            SDL_DestroyWindow(window_);
        }
        // Video stays initialised: shutting it down unloads Mesa's driver, whose
        // one-time allocations would then show as leaks of an unknown module.
    }
    bool ok() const { return context_ != nullptr; }
    SDL_Window* window() const { return window_; }
    Uint32 id() const { return SDL_GetWindowID(window_); }
    int width() const { return width_; }
    int height() const { return height_; }

    void clear(float r, float g, float b) {
        glViewport(0, 0, width_, height_);
        glClearColor(r, g, b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // Reads the back buffer, top row first.
    void readBack() {
        glFinish();
        std::vector<unsigned char> raw(static_cast<std::size_t>(width_ * height_ * 4));
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
        pixels_.resize(raw.size());
        const std::size_t row = static_cast<std::size_t>(width_) * 4;
        for (int y = 0; y < height_; ++y) {
            std::copy_n(raw.data() + static_cast<std::size_t>(height_ - 1 - y) * row, row,
                        pixels_.data() + static_cast<std::size_t>(y) * row);
        }
    }
    Rgb at(int x, int y) const {
        const unsigned char* p = pixels_.data() + (static_cast<std::size_t>(y) * width_ + x) * 4;
        return {p[0], p[1], p[2]};
    }
    // Every pixel of a region (screen pixels, top-left origin) within `tol` of a colour.
    void expectRegion(const std::string& name, eng::Rect r, Rgb want, int tol = 8) const {
        int bad = 0;
        Rgb first{};
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y) {
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
                Rgb p = at(x, y);
                if (std::abs(p.r - want.r) > tol || std::abs(p.g - want.g) > tol ||
                    std::abs(p.b - want.b) > tol) {
                    if (bad++ == 0) {
                        first = p;
                    }
                }
            }
        }
        EXPECT_EQ(bad, 0) << name << ": " << bad << " pixels off; first is (" << first.r << ", "
                          << first.g << ", " << first.b << "), expected (" << want.r << ", "
                          << want.g << ", " << want.b << ")";
    }
    // How many pixels of a region are brighter than `level` in every channel.
    int countBright(eng::Rect r, int level) const {
        int n = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y) {
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
                Rgb p = at(x, y);
                n += p.r > level && p.g > level && p.b > level;
            }
        }
        return n;
    }
    // Saves the last read-back next to the test binary (never into the source tree), for
    // a person to look at.
    void savePng(const std::string& name) const {
        std::filesystem::path file = std::filesystem::path(HAULER_UI_SNAPSHOT_DIR) / name;
        stbi_write_png(file.string().c_str(), width_, height_, 4, pixels_.data(), width_ * 4);
        std::cout << "snapshot: " << file.string() << "\n";
    }

private:
    int width_, height_;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    std::vector<unsigned char> pixels_;
};

} // namespace uitest
