// The driving view: a camera behind and above the target (the truck) that turns with
// its heading. Position and heading follow with exponential smoothing in game time,
// so the view trails a little into a turn and holds still while the clock stands
// still; it always looks at the target, so the truck stays in the middle of the
// picture. The camera is kept `clearance` metres above the ground under it and is
// pulled in front of anything solid between it and the truck.
//
// It shares the screen with the look-around view, the orbit camera `orbit`: while that
// one may be dragged (`CameraMove::canDrag`) its camera draws and this one is off;
// otherwise this one draws. Turning the look-around on starts the orbit where this
// view stands, so the switch does not jump.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

namespace eng {
class TypeRegistry;
}

namespace hauler::mission {

class CameraMove;

class ChaseCamera : public eng::Component {
public:
    // Registers the type, its fields and operations under its authored name.
    static void registerType(eng::TypeRegistry& r);

    eng::Handle<eng::GameObject> target;
    eng::Handle<CameraMove> orbit; // the look-around view; none: this view only
    float distance = 12;           // metres behind the target
    float height = 5.5f;           // metres above the target's origin
    float lookHeight = 1.5f;       // metres above the target's origin that the view centres on
    float followSpeed = 6;         // position smoothing, 1/s (higher follows tighter)
    float turnSpeed = 3;           // heading smoothing, 1/s
    float clearance = 1;           // metres above the ground at least

    void start() override;
    void lateUpdate() override;

private:
    // Places the camera at once (first frame, after a jump of the target).
    void snap();
    eng::Vec3 desiredPosition(float yaw) const;
    eng::Vec3 lookPoint() const;
    // The position moved out of the ground and in front of what stands in the way.
    eng::Vec3 keptClear(eng::Vec3 position) const;
    void showView(bool chase);

    float yaw_ = 0; // degrees, the heading the view follows
    bool placed_ = false;
    bool looking_ = false; // the look-around view is on
    eng::Vec3 lastTarget_{};
};

} // namespace hauler::mission
