/*
 * update() feeds each frame's duration into a running average, and onGui() turns that average into
 * the text it draws. The text buffer and the two values it was built from persist between drawing
 * passes, while the screen size is read afresh on each pass.
 */
#include "game/services/FPSDisplay.h"

#include "engine/io/Device.h"
#include "engine/reflect/Reflect.h"
#include "engine/time/Time.h"
#include "engine/ui/Gui.h"

#include <cstdio>

namespace hauler::services {

void FPSDisplay::awake() {
    eng::Application::setTargetFrameRate(60);
    eng::Screen::setSleepTimeout(eng::Screen::kNeverSleep);
}

void FPSDisplay::update() {
    // Real time: the readout keeps measuring while the game clock is stopped.
    deltaTime += (eng::Time::unscaledDeltaTime() - deltaTime) * 0.1f;
}

void FPSDisplay::onGui() {
    w = eng::Screen::width();
    h = eng::Screen::height();
    const eng::Rect rect{0, 0, static_cast<float>(w), static_cast<float>(h * 2 / 100)};
    eng::GuiStyle style;
    style.align = eng::GuiStyle::Align::UpperLeft;
    // Multiplying before dividing loses less to integer rounding: a height of 1080 gives 54, while
    // dividing first would give 50.
    style.fontSize = h * 5 / 100;
    style.color = {1, 1, 1, 1};
    fps = 1.0f / deltaTime;
    const float msec = deltaTime * 1000.0f;
    // The starting values of -1 make the first pass format the text, and a NaN counts as a change
    // in both tests.
    if (msec != shownMsec_ || !(fps == shownFps_)) {
        shownMsec_ = msec;
        shownFps_ = fps;
        std::snprintf(text_, sizeof text_, "%.1f ms (%.0f fps)", static_cast<double>(msec),
                      static_cast<double>(fps));
    }
    eng::Gui::label(rect, text_, style);
}

void FPSDisplay::registerType(eng::TypeRegistry& r) {
    r.component<FPSDisplay>("FPSDisplay")
        .field("deltaTime", &FPSDisplay::deltaTime)
        .field("fps", &FPSDisplay::fps)
        .field("w", &FPSDisplay::w)
        .field("h", &FPSDisplay::h);
}

} // namespace hauler::services
