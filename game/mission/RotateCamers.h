// The showcase camera: circles the vehicle models slowly by itself, faster
// under a one-finger swipe, narrowing its view while the finger moves. A finger
// that went down on the screen UI (the chooser's buttons) is the UI's, not a swipe.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "platform/touch/WorldTouches.h"

namespace eng {
class TypeRegistry;
}

namespace hauler::mission {

class RotateCamers : public eng::Component {
public:
    // Registers the type, its fields and operations under its authored name.
    static void registerType(eng::TypeRegistry& r);

    float x = 0; // this frame's orbit step, degrees
    float cameraRotateSpeed = 5;
    eng::Handle<eng::GameObject> VehicleModels; // the orbit centre

    void update() override;

private:
    touch::WorldTouches worldTouches_;
};

} // namespace hauler::mission
