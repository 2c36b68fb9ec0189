/*
 * Owns the SDL window with its OpenGL context and wraps each engine frame. beforeFrame() polls the
 * events, hands them on and picks the target of the 3D pass; afterFrame() brings that picture to
 * the window, draws plugins and overlay over it, writes screenshots, waits for the frame's turn
 * and swaps. open() makes the window, attach() ties an engine to it through a renderer, a frame
 * hook and the device's callbacks, and detach() takes these away while the context still exists.
 * Screenshots asked for during a frame wait in captures_ until it is drawn, because each one draws
 * the frame again.
 */
#include "frontend/window/Window.h"

#include "engine/io/Device.h"
#include "engine/io/Log.h"
#include "frontend/window/DevOverlay.h"
#include "frontend/window/DisplayErrors.h"
#include "frontend/window/ScreenshotFolder.h"
#include "platform/android/Host.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <thread>

namespace frontend {

// Each failure takes down what was made up to that point, in reverse order, and returns null with
// the reason in error.
std::unique_ptr<Window> Window::open(const WindowOptions& options, std::string& error) {
    // A desktop game needs an X11 or Wayland display; without one SDL would fall back to
    // drivers that show nothing. A player can still pick one through SDL_VIDEODRIVER.
    auto set = [](const char* name) {
        const char* v = SDL_getenv(name);
        // A variable that is set but empty counts as not set.
        return v && *v;
    };
    if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER")) {
        error = "no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set)";
        return nullptr;
    }
    if (!options.appId.empty()) {
        // The last argument, 0, keeps a value that is already in the environment.
        SDL_setenv("SDL_VIDEO_X11_WMCLASS", options.appId.c_str(), 0);
        SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", options.appId.c_str(), 0);
    }
    // With one kind of display named, SDL tries only that one rather than going on to others
    // (Wayland's library would print its own complaint about a missing runtime folder).
    if (!set("SDL_VIDEODRIVER") && set("DISPLAY") != set("WAYLAND_DISPLAY")) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, set("DISPLAY") ? "x11" : "wayland");
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        const char* display = SDL_getenv("DISPLAY");
        error = std::string("no display to open a window on (") +
                (set("DISPLAY") ? std::string("DISPLAY=") + display + ": " : std::string()) +
                SDL_GetError() + ")";
        return nullptr;
    }
    // A DISPLAY that names no server makes SDL go on to its drivers that show nothing.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    // These drivers pass only when SDL_VIDEODRIVER asks for the very one in use.
    if ((driver == "offscreen" || driver == "dummy" || driver == "evdev") &&
        !(asked && driver == asked)) {
        error = "no display to open a window on (SDL found no X11 or Wayland display, only its \"" +
                driver + "\" driver)";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // Stands after SDL's video start, since the handlers are looked up only in an already loaded
    // libX11, and before the window, whose creation may raise the first errors.
    watchDisplayErrors();
    setDisplayOpening(true);
    // SDL reads these attributes when it makes the window and the context, so they have to be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, options.es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        options.es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    SDL_Window* window =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         options.width, options.height, flags);
    if (!window) {
        error = std::string("cannot open a window (") + SDL_GetError() + ")";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        error = std::string("cannot make an ") +
                (options.es ? "OpenGL ES 3.0" : "OpenGL 3.3 core") + " context (" + SDL_GetError() +
                ")";
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // A driver that cannot draw shows up in the first requests: make them while an error
    // still means there is no display for the window.
    if (!gl::contextAnswers()) {
        error = "no display to open a window on (the OpenGL context draws nothing)";
        SDL_GL_DeleteContext(context);
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // From here on an X error means the display was lost during play: exit code 4 instead of 2,
    // with the lost-display action run first.
    setDisplayOpening(false);
    if (SDL_GL_SetSwapInterval(options.vsync ? 1 : 0) != 0 && options.vsync) {
        eng::Log::info("window: vsync is not available; keeping to the target frame rate");
    }
    return std::unique_ptr<Window>(new Window(window, context, options));
}

Window::Window(SDL_Window* window, SDL_GLContext context, const WindowOptions& options)
    : window_(window), context_(context), options_(options), windowedWidth_(options.width),
      windowedHeight_(options.height) {
    // The size is in pixels, which on a high-density display can be more than the window units in
    // options. The windowed size is kept apart for leaving full screen.
    SDL_GL_GetDrawableSize(window_, &width_, &height_);
    lastSwap_ = std::chrono::steady_clock::now();
    due_ = lastSwap_;
}

// detach() frees GL objects and so needs the context, and the context goes before the window it
// was made for.
Window::~Window() {
    detach();
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    // The window goes last: SDL_Quit also ends what SDL started for the other rooms.
    SDL_Quit();
}

void Window::attach(eng::Engine& engine) {
    engine_ = &engine;
    auto renderer = std::make_unique<GlRenderer>(engine.config().contentDir);
    // The engine owns the renderer; this plain pointer is valid until detach() gives the engine
    // another one.
    renderer_ = renderer.get();
    engine.setRenderer(std::move(renderer));
    overlay_ = std::make_unique<DevOverlay>(window_, context_, engine);
    auto& device = engine.device();
    device.screenWidth = width_;
    device.screenHeight = height_;
    device.fullScreen = options_.fullscreen;
    device.handUrlsToSystem = true;
    // Takes the present count as the starting point, so that prepareScene() reacts only to changes
    // made after this.
    resolutionChanges_ = device.resolutionChanges();
    // Asked for during a frame, written at the end of it.
    device.captureHook = [this](const std::string& path, int superSize) {
        // Returns true for a request that is merely queued; a failure later shows up in the log
        // alone. A factor of 0 or less becomes 1.
        captures_.push_back(Capture{path, std::max(superSize, 1)});
        return true;
    };
    engine.addHook(this);
}

void Window::detach() {
    // Does nothing without an engine, so the destructor may call it after an earlier detach().
    if (!engine_) {
        return;
    }
    auto& device = engine_->device();
    // These callbacks hold this window's address, so none may stay behind in the device.
    device.captureHook = nullptr;
    device.frameSaveHook = nullptr;
    device.clickHook = nullptr;
    device.mouseHook = nullptr;
    device.keyHook = nullptr;
    engine_->removeHook(this);
    plugins_.clear(); // they hold on to the engine
    gl::deleteFramebuffer(scene_);
    overlay_.reset();
    engine_->setRenderer(nullptr); // the headless one again, while the context is current
    renderer_ = nullptr;
    engine_ = nullptr;
    // Lets a later attach() install its callbacks again after its own first frame.
    framed_ = false;
}

void Window::addPlugin(std::unique_ptr<FramePlugin> plugin) {
    plugins_.push_back(std::move(plugin));
}

bool Window::overlayOpen() const {
    // There is no overlay before attach() or after detach(); that counts as closed.
    return overlay_ && overlay_->treeOpen();
}
bool Window::statsOpen() const {
    return overlay_ && overlay_->statsOpen();
}
void Window::setOverlayOpen(bool open) {
    // May be called only between attach() and detach(), while the overlay exists. The same goes
    // for setStatsOpen().
    overlay_->setTreeOpen(open);
}
void Window::setStatsOpen(bool open) {
    overlay_->setStatsOpen(open);
}

// --- events ----------------------------------------------------------------------------

void Window::handle(const SDL_Event& event) {
    // An event is offered to the window's own keys, then the overlay, then the plugins in order,
    // and the first to take it ends its way. Window events such as a resize are acted on here and
    // still passed along.
    auto& device = engine_->device();
    switch (event.type) {
    case SDL_QUIT:
        closed_ = true;
        device.quit();
        return;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            closed_ = true;
            device.quit();
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            takeDrawableSize();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
            device.setInBackground(true);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
            device.setInBackground(false);
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
    // Repeats are left out, or holding F1 would flicker the panel open and shut; they go on to the
    // overlay and plugins like other keys.
    if (event.type == SDL_KEYDOWN && !event.key.repeat) {
        switch (event.key.keysym.sym) {
        case SDLK_F1:
            overlay_->setTreeOpen(!overlay_->treeOpen());
            return;
        case SDLK_F3:
            overlay_->setStatsOpen(!overlay_->statsOpen());
            return;
        case SDLK_F12:
            // Only noted here, as this frame has not been drawn yet; afterFrame() takes the
            // picture.
            screenshotKey_ = true;
            return;
        case SDLK_F11:
            setFullScreen(!(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP));
            return;
        default:
            break;
        }
    }
    if (overlay_->onEvent(event)) {
        return;
    }
    for (auto& plugin : plugins_) {
        if (plugin->onEvent(event)) {
            break;
        }
    }
}

void Window::setFullScreen(bool full) {
    if (full) {
        // Has to be read before the switch, after which SDL reports the full-screen size.
        SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
    }
    SDL_SetWindowFullscreen(window_, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (!full) {
        // SDL keeps the desktop's size as the window's own after leaving full screen (the
        // window manager's resize may never be reported): ask for the windowed size again.
        SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
    }
    engine_->device().fullScreen = full;
    // Takes the new size at once, so this frame is drawn at it without waiting for SDL's size
    // event.
    takeDrawableSize();
}

void Window::takeDrawableSize() {
    SDL_GL_GetDrawableSize(window_, &width_, &height_);
    engine_->device().screenWidth = width_;
    engine_->device().screenHeight = height_;
}

void Window::pushClick(float x, float y) {
    // The move comes first so that whatever lies under the pointer knows it before the press
    // arrives.
    pushMouse(eng::DeviceServices::MouseAction::Move, x, y);
    pushMouse(eng::DeviceServices::MouseAction::Press, x, y);
    pushMouse(eng::DeviceServices::MouseAction::Release, x, y);
}

// Takes x and y in drawable pixels and queues an SDL event in window units, to be polled like a
// real one. With a drawable 2000 pixels wide on a window of 1000 units, x = 500 becomes 250.
void Window::pushMouse(eng::DeviceServices::MouseAction action, float x, float y) {
    int windowWidth = 0, windowHeight = 0;
    SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
    const int wx =
        static_cast<int>(x * static_cast<float>(windowWidth) / static_cast<float>(width_));
    const int wy =
        static_cast<int>(y * static_cast<float>(windowHeight) / static_cast<float>(height_));
    const Uint32 id = SDL_GetWindowID(window_);
    SDL_Event e{};
    if (action == eng::DeviceServices::MouseAction::Move) {
        e.motion.type = SDL_MOUSEMOTION;
        e.motion.windowID = id;
        e.motion.state = mouseHeld_ ? SDL_BUTTON_LMASK : 0;
        e.motion.x = wx;
        e.motion.y = wy;
        // Relative to the last pushed position, not to the real pointer.
        e.motion.xrel = wx - mouseX_;
        e.motion.yrel = wy - mouseY_;
    } else {
        // Remembered so that the moves that follow carry the held button and read as a drag.
        mouseHeld_ = action == eng::DeviceServices::MouseAction::Press;
        e.button.type = mouseHeld_ ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = id;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = mouseHeld_ ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = wx;
        e.button.y = wy;
    }
    mouseX_ = wx;
    mouseY_ = wy;
    SDL_PushEvent(&e);
}

bool Window::pushKey(bool down, const std::string& name) {
    // Takes SDL's key names, such as "Space" or "Left"; an unknown one queues nothing and returns
    // false.
    const SDL_Keycode key = SDL_GetKeyFromName(name.c_str());
    if (key == SDLK_UNKNOWN) {
        return false;
    }
    // Zeroed, so the key does not count as a repeat, and a pushed "F1" toggles the overlay as the
    // real key would.
    SDL_Event e{};
    e.key.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = SDL_GetWindowID(window_);
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    SDL_PushEvent(&e);
    return true;
}

void Window::beforeFrame() {
    SDL_Event event;
    // The queue is emptied before anything else, because a resize or an F11 in it changes the size
    // that prepareScene() works from.
    while (SDL_PollEvent(&event)) {
        handle(event);
    }
    for (auto& plugin : plugins_) {
        plugin->beforeFrame();
    }
    renderer_->resetStats();
    prepareScene();
}

// --- drawing ---------------------------------------------------------------------------

void Window::prepareScene() {
    auto& device = engine_->device();
    if (device.resolutionChanges() != resolutionChanges_) {
        // The game lowered (or raised) the screen resolution: the 3D pass renders at that
        // share of the window and is scaled up to it.
        resolutionChanges_ = device.resolutionChanges();
        float sx = static_cast<float>(device.screenWidth) / static_cast<float>(std::max(width_, 1));
        float sy =
            static_cast<float>(device.screenHeight) / static_cast<float>(std::max(height_, 1));
        // The smaller ratio is used for both directions, which keeps the window's shape: a game
        // asking for 800 x 600 in a 1600 x 900 window gets min(0.5, 0.67) = 0.5. A size of zero or
        // less means full resolution.
        renderScale_ = device.screenWidth > 0 && device.screenHeight > 0
                           ? std::clamp(std::min(sx, sy), 0.1f, 1.0f)
                           : 1.0f;
    }
    renderer_->setShadowsEnabled(quality_.shadows());
    const float scale = renderScale();
    // At full scale the cameras draw straight into the window's framebuffer, 0, and finishScene()
    // has nothing to copy.
    if (scale >= 1) {
        renderer_->setScreenTarget(0, width_, height_);
        return;
    }
    // The cast rounds down, so a tiny window could come to 0 pixels; the framebuffer needs at
    // least 1.
    int w = std::max(1, static_cast<int>(static_cast<float>(width_) * scale));
    int h = std::max(1, static_cast<int>(static_cast<float>(height_) * scale));
    // The framebuffer is kept from frame to frame and made again only when its size changes.
    if (!scene_.fbo || w != scene_.width || h != scene_.height) {
        gl::deleteFramebuffer(scene_);
        scene_ = gl::makeFramebuffer(gl::Framebuffer::Kind::PictureTexture, w, h);
    }
    renderer_->setScreenTarget(scene_.fbo, w, h);
}

void Window::finishScene() {
    // Must come to the same answer as prepareScene() did this frame. It does, because the
    // resolution share is set there and the quality level drops only after the swap.
    if (renderScale() >= 1) {
        return;
    }
    gl::blitColour(scene_.fbo, scene_.width, scene_.height, 0, width_, height_);
}

void Window::drawPictureInto(GLuint fbo, int width, int height, int superSize) {
    // Screenshots draw the cameras at the picture's full size, whatever the game's resolution.
    renderer_->setScreenTarget(fbo, width, height);
    engine_->renderer().drawFrame(*engine_);
    // The cameras and plugins may leave another framebuffer or viewport bound, so the target is
    // bound again before each layer. The renderer itself stays aimed at fbo until the next
    // prepareScene().
    gl::bindTarget(fbo, 0, 0, width, height);
    for (auto& plugin : plugins_) {
        plugin->draw(width, height);
    }
    gl::bindTarget(fbo, 0, 0, width, height);
    overlay_->render(superSize);
}

bool Window::writePng(const std::string& path, int superSize) {
    // The size is checked before anything is made for it: a factor the game sets could
    // overflow the picture's size or ask for more memory than any driver draws into.
    const gl::PictureLimit limit = gl::largestPicture();
    // Multiplied in 64 bits: 1920 times a factor of 2,000,000 is 3,840,000,000, more than an int
    // holds. Once past the limit check the sizes are narrowed back to int.
    const std::int64_t wide = std::int64_t{width_} * superSize;
    const std::int64_t high = std::int64_t{height_} * superSize;
    if (superSize < 1 || wide > limit.width || high > limit.height) {
        eng::Log::error("screenshot " + path + " not written: a size factor of " +
                        std::to_string(superSize) + " asks for " + std::to_string(wide) + " x " +
                        std::to_string(high) + " pixels, beyond the " +
                        std::to_string(limit.width) + " x " + std::to_string(limit.height) +
                        " the GL driver draws");
        return false;
    }
    const int w = static_cast<int>(wide), h = static_cast<int>(high);
    std::vector<unsigned char> pixels;
    try {
        // Four bytes a pixel, so 1920 x 1080 takes 8,294,400. Reserved before the framebuffer is
        // made, so running out of memory leaves no GL object to clean up.
        pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    } catch (const std::bad_alloc&) {
        eng::Log::error("screenshot " + path + " not written: no memory for " + std::to_string(w) +
                        " x " + std::to_string(h) + " pixels");
        return false;
    }
    gl::Framebuffer picture;
    try {
        picture = gl::makeFramebuffer(gl::Framebuffer::Kind::Picture, w, h);
    } catch (const gl::GlError& e) {
        gl::bindTarget(0, 0, 0, width_, height_);
        eng::Log::error("screenshot " + path + " not written: no " + std::to_string(w) + " x " +
                        std::to_string(h) + " picture can be drawn (" + e.what() + ")");
        return false;
    }
    // Each capture draws the frame again: the picture is the same (no frame ran since),
    // and a larger size factor gets real detail rather than scaled-up pixels.
    drawPictureInto(picture.fbo, w, h, superSize);
    gl::readPixels(picture.fbo, w, h, pixels.data());
    // Later drawing and the swap expect the window's framebuffer, so it is bound again before the
    // picture's own is deleted.
    gl::bindTarget(0, 0, 0, width_, height_);
    gl::deleteFramebuffer(picture);
    std::string whyNot;
    if (!savePng(path, w, h, pixels, whyNot)) {
        eng::Log::error("screenshot " + path + " not written: " + whyNot);
        return false;
    }
    eng::Log::info("screenshot " + path + " written (" + std::to_string(w) + " x " +
                   std::to_string(h) + ")");
    return true;
}

void Window::saveKeyScreenshot() {
    const std::filesystem::path folder = screenshotFolder(engine_->config().dataDir);
    const std::filesystem::path file =
        screenshotFile(folder, engine_->device().localNow(engine_->clock().realTime));
    // A long toast: a path takes a while to read.
    android::Device& device = android::device(engine_->runState());
    if (writePng(file.string(), 1)) {
        device.showToast("Screenshot saved to " + file.string(), 1);
    } else {
        device.showToast(
            "The screenshot could not be saved in " + folder.string() + " (the log says why)", 1);
    }
}

void Window::pace() {
    // A target of zero or less means no limit, and so no waiting.
    int fps = engine_->device().targetFrameRate;
    if (options_.vsync || fps <= 0) {
        return;
    }
    // Frames keep to a schedule: each is due one period after the last one was, so the
    // time the swap takes falls inside the period rather than after it; a late frame starts
    // the schedule again. The frame's drawing goes to the driver first, so that a software
    // rasteriser works on it while this thread sleeps.
    gl::flush();
    const auto now = std::chrono::steady_clock::now();
    // At 50 frames a second the period is 20 ms: after a due time of 100 the next is 120, and a
    // frame ready at 110 sleeps for 10 ms.
    due_ += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(1.0 / fps));
    // A frame ready at 135 instead of 120 moves the schedule to 135, so the next is due at 155.
    // Without this, the frames after a stall would run without pause until they had caught up.
    if (due_ < now) {
        due_ = now;
    }
    std::this_thread::sleep_until(due_);
}

void Window::afterFrame() {
    // The scaled 3D picture goes down first, since plugins and overlay are drawn over it at the
    // window's full resolution.
    finishScene();
    gl::bindTarget(0, 0, 0, width_, height_);
    for (auto& plugin : plugins_) {
        plugin->draw(width_, height_);
    }
    gl::bindTarget(0, 0, 0, width_, height_);
    overlay_->build(renderer_->stats(), frameMs_);
    overlay_->render(1);
    // Copied before the captures below, whose extra drawing would be counted in as well.
    stats_ = renderer_->stats();
    for (const Capture& c : captures_) {
        // The result is not needed here, as writePng() logs its own failures; one failed capture
        // does not hold up the rest.
        writePng(c.path, c.superSize);
    }
    captures_.clear();
    if (screenshotKey_) {
        screenshotKey_ = false;
        saveKeyScreenshot();
    }
    // These callbacks are installed only after the first frame, so that a saved picture has a
    // drawn frame to repeat and pushed input meets a running game. Until then they stay unset.
    if (!framed_) {
        framed_ = true;
        engine_->device().frameSaveHook = [this](const std::string& path) {
            return writePng(path, 1);
        };
        engine_->device().clickHook = [this](float x, float y) { pushClick(x, y); };
        engine_->device().mouseHook = [this](eng::DeviceServices::MouseAction action, float x,
                                             float y) { pushMouse(action, x, y); };
        engine_->device().keyHook = [this](bool down, const std::string& key) {
            return pushKey(down, key);
        };
    }
    pace();
    SDL_GL_SwapWindow(window_);
    auto now = std::chrono::steady_clock::now();
    // Measured from swap to swap, so it includes the wait in pace() and the writing of
    // screenshots. The overlay shows it one frame later.
    frameMs_ = std::chrono::duration<double, std::milli>(now - lastSwap_).count();
    lastSwap_ = now;
    // Without adaptiveQuality the governor gets no frame times and stays at its first level. A
    // step down takes effect in the next prepareScene().
    if (options_.adaptiveQuality && quality_.onFrame(frameMs_)) {
        eng::Log::info(
            "window: frames take " + std::to_string(std::lround(quality_.median())) +
            " ms: the 3D view is drawn at " + std::to_string(std::lround(quality_.scale() * 100)) +
            " % of the screen's resolution" + (quality_.shadows() ? "" : ", without shadows"));
    }
}

} // namespace frontend
