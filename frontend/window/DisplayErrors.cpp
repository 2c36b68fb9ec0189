// X11 only: SDL loads libX11 itself, so its functions are looked up in the loaded library
// rather than linked (a Wayland session never loads it).
#include "frontend/window/DisplayErrors.h"

#include <X11/Xlib.h>
#include <cstdio>
#include <dlfcn.h>
#include <unistd.h>

namespace frontend {

namespace {

// Picks the message and exit code in end(): true while a window is being opened, false once it is
// up.
bool opening = false;
std::function<void()>& lostAction() {
    static std::function<void()> action;
    return action;
}

// _exit() skips exit handlers and static destructors, which could call into the broken display
// again. It does not flush stdio either, hence the explicit fflush().
[[noreturn]] void end(const std::string& what) {
    if (opening) {
        std::fprintf(stderr,
                     "hauler: no display to open a window on (%s); run with --headless to play "
                     "without a window\n",
                     what.c_str());
        std::fflush(stderr);
        _exit(kExitNoDisplay);
    }
    std::fprintf(stderr, "hauler: the display went away under the game (%s); the game ends\n",
                 what.c_str());
    std::fflush(stderr);
    if (lostAction()) {
        lostAction()();
    }
    _exit(kExitDisplayLost);
}

using GetErrorText = int (*)(Display*, int, char*, int);
GetErrorText getErrorText = nullptr;

// Xlib would carry on after a handler that returns; this one ends the process at the first error.
// Without XGetErrorText the message has the request numbers only.
int onError(Display* display, XErrorEvent* event) {
    char text[128] = "";
    if (getErrorText) {
        getErrorText(display, event->error_code, text, sizeof text);
    }
    end("the X server refused request " + std::to_string(event->request_code) + "." +
        std::to_string(event->minor_code) + ": " + text);
}

int onIoError(Display*) {
    end("the connection to the X server was lost");
}

} // namespace

void watchDisplayErrors() {
    // RTLD_NOLOAD gives a handle only if the library is already in the process, so this must run
    // after SDL has started its video.
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!x11) {
        return;
    }
    using SetError = XErrorHandler (*)(XErrorHandler);
    using SetIoError = XIOErrorHandler (*)(XIOErrorHandler);
    auto setError = reinterpret_cast<SetError>(dlsym(x11, "XSetErrorHandler"));
    auto setIoError = reinterpret_cast<SetIoError>(dlsym(x11, "XSetIOErrorHandler"));
    getErrorText = reinterpret_cast<GetErrorText>(dlsym(x11, "XGetErrorText"));
    if (setError && setIoError) {
        setError(onError);
        setIoError(onIoError);
    }
    // Drops just the reference taken above; SDL's own keeps the library, and so the looked-up
    // functions, in place.
    dlclose(x11);
}

void setDisplayOpening(bool value) {
    opening = value;
}

void setDisplayLostAction(std::function<void()> action) {
    lostAction() = std::move(action);
}

} // namespace frontend
