// The frame-rate readout: fixes the frame-rate target at 60, keeps the screen awake and draws a
// smoothed frame time and frame rate in the top-left corner.
#pragma once

#include "engine/core/Component.h"

namespace eng {
class TypeRegistry;
}

namespace hauler::services {

class FPSDisplay : public eng::Component {
public:
    // Registers the type, its fields and operations under its authored name.
    static void registerType(eng::TypeRegistry& r);

    // Smoothed real frame time, seconds: an exponential average, weight 0.1 on the newest frame.
    float deltaTime = 0;
    // Frames per second from deltaTime at the last drawing pass; read by ResolutionScaler.
    float fps = 0;
    // Screen size in pixels at the last drawing pass.
    int w = 0;
    int h = 0;

    void awake() override;
    void update() override;
    void onGui() override;

private:
    // The readout as last formatted from these values: it is formatted again only
    // when they change (a steady frame rate costs no formatting).
    char text_[64] = "";
    float shownMsec_ = -1;
    float shownFps_ = -1;
};

} // namespace hauler::services
