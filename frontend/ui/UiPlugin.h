// The screen UI in a window: pointer and navigation events go to the event
// system (laid out as last drawn, so a press lands on what the player saw), and
// draw() lays the UI out for the drawable and draws it.
#pragma once

#include "engine/ui/UiEventSystem.h"
#include "frontend/ui/UiRenderer.h"
#include "frontend/window/FramePlugin.h"

namespace eng {
class Engine;
}

namespace frontend {

class UiPlugin : public FramePlugin {
public:
    // The left stick navigates like the d-pad: pushed this far (of full deflection) it
    // moves the focus once, and must come back within kStickRest to move it again.
    static constexpr float kStickPush = 0.6f;
    static constexpr float kStickRest = 0.3f;

    // Answers the scenario's `expect focus` while it lives (Device::focusHook).
    explicit UiPlugin(eng::Engine& engine);
    ~UiPlugin() override;
    UiPlugin(const UiPlugin&) = delete;
    UiPlugin& operator=(const UiPlugin&) = delete;

    bool onEvent(const SDL_Event& event) override;
    void beforeFrame() override;
    void draw(int width, int height) override;

    eng::UiEventSystem& events() { return events_; }
    UiRenderer& renderer() { return renderer_; }

private:
    void stickNavigation(Uint8 axis, Sint16 value);

    eng::Engine& engine_;
    eng::UiEventSystem events_;
    UiRenderer renderer_;
    bool laidOut_ = false;
    int stickX_ = 0, stickY_ = 0; // -1, 0, 1: the stick's held push on each axis
};

} // namespace frontend
