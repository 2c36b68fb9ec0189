// The orbit camera: turns, tilts and zooms around its target under one- and
// two-finger touch and the wheel, only while canDrag is set. After a 0.3 s
// start sequence the truck (tag "Player") becomes the target unless isGarage.
// Fingers that went down on the screen UI (a pedal, the wheel, a button) are the UI's
// while they stay down: the orbit counts and reads only the others.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/input/Input.h"
#include "engine/time/Sequence.h"
#include "platform/touch/WorldTouches.h"

namespace eng {
class TypeRegistry;
}

namespace hauler::mission {

class CameraMove : public eng::Component {
public:
    // Registers the type, its fields and operations under its authored name.
    static void registerType(eng::TypeRegistry& r);

    // --- authored, in declaration order ---
    eng::Handle<eng::GameObject> target; // the orbit centre
    float distance = 1.5f;
    int cameraSpeed = 5; // used as clamp01(cameraSpeed): 1 snaps onto the orbit, 0 stays put
    float xSpeed = 175;
    float ySpeed = 75;
    float pinchSpeed = 0;
    float lastDist = 0;
    float curDist = 0;
    int yMinLimit = 10;
    int yMaxLimit = 80;
    float minDistance = 0.5f;
    float maxDistance = 1.5f;
    float x = 0; // yaw, degrees
    float y = 0; // pitch, degrees
    eng::Touch touch;
    bool canDrag = false;
    bool isGarage = false;
    float newXValue = -15;
    float yOffset = 0;

    void start() override;
    void update() override;

private:
    eng::Sequence startup();

    touch::WorldTouches worldTouches_;
};

} // namespace hauler::mission
