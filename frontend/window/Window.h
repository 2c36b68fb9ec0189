// The game's window: an SDL2 window with an OpenGL 3.3 core context that takes part in the
// engine's frame as a frame hook, so the plain loop, scenarios and the autoplay all show.
//
// Per frame: before the engine frame it polls events (close, resize, focus, F1 overlay,
// F3 stats, F11 full screen, F12 screenshot, then the plugins); the engine's frame draws
// the cameras through the window's renderer (at a reduced size when the game lowered the
// screen resolution); after the frame the window scales that picture up, draws the plugins
// and the overlays, writes asked-for screenshots (F12's into the player's pictures folder,
// with a toast saying where), swaps, and keeps to the target frame rate when vsync is off.
// Does not: follow the game's full-screen flag (the player's --fullscreen and F11 decide).
//
// No display is one line and exit 2: neither DISPLAY nor WAYLAND_DISPLAY set (nor
// SDL_VIDEODRIVER asking for a driver), SDL video failing, no GL 3.3, SDL's own
// "offscreen"/"dummy" drivers unless asked for, a DISPLAY naming no server or a garbage one
// (with only one of the two variables set, SDL is asked for that driver alone), or an X
// server whose GL requests fail while the window opens. An X server that dies or refuses a
// request while playing ends the run, exit 4, after the preferences are committed and the
// log closed (DisplayErrors.h). Without --dt a plain run measures each frame's real time (at
// most 0.1 s). Without vsync each swap is due one period after the last was due (the swap's
// own time falls inside the period), the frame flushed to the driver before the sleep.
// Leaving full screen asks for the window's size before it again (SDL keeps the desktop's).
// A screen resolution the game sets below the window's size draws the cameras at that share
// (at least a tenth) and scales the picture up with linear filtering; UI and overlays draw at
// full size.
#pragma once

#include "engine/io/Device.h"
#include "engine/run/Engine.h"
#include "frontend/gl/Framebuffer.h"
#include "frontend/render/GlRenderer.h"
#include "frontend/window/FramePlugin.h"
#include "frontend/window/QualityGovernor.h"

#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace frontend {

class DevOverlay;

struct WindowOptions {
    int width = 1280; // window size in screen coordinates
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    std::string title = "Hauler";
    // An OpenGL ES 3.0 context instead of desktop 3.3 core: what the browser build's WebGL2
    // offers, for trying the shared drawing path on the desktop.
    bool es = false;
    // The window's class (X11) or application id (Wayland): the desktop entry's name, so
    // that the desktop shows the window under its menu entry and icon. Empty: SDL's default
    // (the executable's name). SDL_VIDEO_X11_WMCLASS / SDL_VIDEO_WAYLAND_WMCLASS in the
    // environment win.
    std::string appId;
    // A slow device draws the 3D view at a lower resolution (QualityGovernor): for the
    // browser, where the GPU may be a software rasteriser far slower than the screen.
    bool adaptiveQuality = false;
};

class Window : public eng::FrameHook {
public:
    // Opens the window; nullptr with `error` set when there is no display or no GL 3.3.
    static std::unique_ptr<Window> open(const WindowOptions& options, std::string& error);
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Joins the engine's frames (hooks, screen size, screenshots); detach() or the
    // destructor leaves it again. The engine must outlive the attachment.
    void attach(eng::Engine& engine);
    void detach();
    void addPlugin(std::unique_ptr<FramePlugin> plugin);

    // True once the player closed the window.
    bool closed() const { return closed_; }
    // Drawable size in pixels.
    int width() const { return width_; }
    int height() const { return height_; }
    GlRenderer& renderer() { return *renderer_; }
    bool overlayOpen() const;
    bool statsOpen() const;
    void setOverlayOpen(bool open);
    void setStatsOpen(bool open);
    // Milliseconds the last frame took from swap to swap.
    double frameMilliseconds() const { return frameMs_; }
    // The share of the window's size the 3D pass renders at (1: all of it): the game's
    // lowered resolution, or less on a slow device.
    float renderScale() const { return std::min(renderScale_, quality_.scale()); }
    // What the last frame's 3D pass drew.
    const RenderStats& stats() const { return stats_; }

    // Writes the frame as it stands now (the last finished frame's state, drawn again)
    // to a PNG of superSize times the window's size. False, with a logged reason, when
    // the file cannot be written.
    bool writePng(const std::string& path, int superSize);

    void beforeFrame() override;
    void afterFrame() override;

private:
    Window(SDL_Window* window, SDL_GLContext context, const WindowOptions& options);
    void handle(const SDL_Event& event);
    // F11: full screen on the desktop, or back to the size the window had before.
    void setFullScreen(bool full);
    // The drawable's size as SDL has it now, also as the engine's screen size.
    void takeDrawableSize();
    // A press and release of the left button at a drawable point, as the `click` command asks.
    void pushClick(float x, float y);
    // One mouse action at a drawable point, with the motion's movement and held button as
    // SDL reports them (the `mouse` command).
    void pushMouse(eng::DeviceServices::MouseAction action, float x, float y);
    // A key going down or up by SDL's name for it (the `keyboard` command); false for a name
    // SDL does not know.
    bool pushKey(bool down, const std::string& name);
    // The cameras draw during the engine frame: into the window, or into a smaller picture
    // that finishScene() scales up to it.
    void prepareScene();
    void finishScene();
    void drawPictureInto(GLuint fbo, int width, int height, int superSize);
    // F12: the frame into the screenshot folder, named by the local time, and a toast
    // that says where it went (or that it could not be saved).
    void saveKeyScreenshot();
    void pace();

    SDL_Window* window_;
    SDL_GLContext context_;
    WindowOptions options_;
    eng::Engine* engine_ = nullptr;
    GlRenderer* renderer_ = nullptr; // the engine's renderer while attached
    std::unique_ptr<DevOverlay> overlay_;
    std::vector<std::unique_ptr<FramePlugin>> plugins_;
    int width_ = 0, height_ = 0;
    int windowedWidth_ = 0, windowedHeight_ = 0; // the window's size before full screen
    bool closed_ = false;
    bool framed_ = false; // a frame has been drawn since attach()
    // The pushed mouse: where it was last put (window coordinates) and its left button.
    int mouseX_ = 0, mouseY_ = 0;
    bool mouseHeld_ = false;
    struct Capture {
        std::string path;
        int superSize;
    };
    std::vector<Capture> captures_;
    bool screenshotKey_ = false; // F12 went down: save the frame once it is finished
    // The 3D pass at a lowered resolution, scaled up to the window.
    gl::Framebuffer scene_;
    int resolutionChanges_ = 0;
    float renderScale_ = 1; // the game's lowered resolution
    QualityGovernor quality_;
    std::chrono::steady_clock::time_point lastSwap_;
    std::chrono::steady_clock::time_point due_; // when the next swap is due (no vsync)
    double frameMs_ = 0;
    RenderStats stats_;
};

// Encodes a picture (RGBA rows from the bottom, as GL reads them) as a PNG and puts it at
// `path` in one piece, its folders made (eng::replaceRegularFile: a temporary file renamed
// into place, a FIFO or device refused). False with the reason in `whyNot`. Every screenshot
// the window writes goes through it.
bool savePng(const std::string& path, int width, int height,
             const std::vector<unsigned char>& rgbaFromBottom, std::string& whyNot);

} // namespace frontend
