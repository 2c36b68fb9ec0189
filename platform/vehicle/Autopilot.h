// Drives a truck along an ordered path of waypoint objects at a target speed,
// only through the controller's own inputs (pedals and the steering channel of
// its mode), never by moving the truck. It slows down ahead of curves so that
// the sideways acceleration stays gentle, and brakes to a stop at the last
// waypoint, where it sets `arrived` and runs `onArrived` once.
//
// Steering is pure pursuit: it aims the front wheels at a point on the path a
// little ahead of the truck. Waypoint heights are ignored.
//
// While it drives it is the truck's input source, so it wins over the player's
// controls; switched off, it gives the truck back to the source it had before.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/math/Math.h"
#include "platform/vehicle/DriveInput.h"
#include "platform/vehicle/TruckController.h"

#include <memory>
#include <vector>

namespace vehicle {

class Autopilot : public eng::Component {
public:
    eng::Handle<TruckController> truck; // unset: the controller on this object
    std::vector<eng::Handle<eng::GameObject>> waypoints;
    float targetSpeed = 8;            // m/s
    float lateralAcceleration = 1.5f; // m/s^2 planned in curves
    float deceleration = 1.5f;        // m/s^2 planned before curves and the end
    float arriveRadius = 3;           // m
    bool arrived = false;
    eng::Event onArrived;

    // The waypoint it heads for (its index), or the count once arrived.
    std::size_t nextWaypoint() const { return arrived ? waypoints.size() : segment_; }

    void onEnable() override;
    void fixedUpdate() override;
    void onDisable() override;

private:
    TruckController* controller();
    bool buildPath();
    float plannedSpeed(eng::Vec3 point) const;

    std::shared_ptr<ScriptedDriveInput> input_ = std::make_shared<ScriptedDriveInput>();
    eng::Handle<TruckController> driving_;             // the controller its input is set on
    std::shared_ptr<const DriveInputSource> previous_; // that controller's source before
    std::vector<eng::Vec3> path_; // the truck's start, then the waypoints (y = 0)
    std::size_t segment_ = 0;     // path_[segment_] -> path_[segment_ + 1]
    // The path's bend at each point (radians per metre), 0 where it does not bend (its ends).
    std::vector<float> curvature_;
};

} // namespace vehicle
