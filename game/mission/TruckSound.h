// The truck's own sounds: the engine, a loop whose pitch rises with the wheels' speed
// through the gears and whose pitch and volume rise with the pedal, and the tyres'
// skid, a loop as loud as the tyres slide, or squeal as the truck's braking and turning
// near the grip they have. Both sources are authored looping and playing; this sets
// their volume and pitch each frame (game time: they hold while the clock stands still).
#pragma once

#include "engine/audio/Audio.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Math.h"
#include "platform/vehicle/TruckController.h"

namespace eng {
class TypeRegistry;
}

namespace hauler::mission {

class TruckSound : public eng::Component {
public:
    static void registerType(eng::TypeRegistry& r);

    eng::Handle<vehicle::TruckController> truck;
    eng::Handle<eng::AudioSource> engine; // the engine's loop
    eng::Handle<eng::AudioSource> skid;   // the tyres' loop
    float idlePitch = 0.6f;               // standing, no pedal
    float topPitch = 1.5f;                // the top of a gear's range
    float loadPitch = 0.2f;               // added at full pedal
    int gears = 4;                        // over the truck's top speed
    float idleVolume = 0.3f;              // standing, no pedal
    float fullVolume = 0.75f;             // at full pedal
    float skidFrom = 0.1f;                // slip (0..1) where the tyres begin to be heard
    float skidFull = 0.5f;                // slip where they are at full volume
    float skidVolume = 0.8f;
    // The tyres squeal from this share of their grip (friction x g) that the truck's
    // acceleration along the ground takes, at full volume from the second.
    float squealFrom = 0.5f;
    float squealFull = 0.85f;
    float response = 8; // per second: how fast the engine follows the pedal and the slip

    void update() override;

    // How loud the tyres are (0..1) for a slip (0..1) and a share of the grip in use.
    float tyreLevel(float slip, float gripUse) const;
    // What the engine sounds like at a speed (m/s, either way) and pedal (0..1): the
    // pitch and the volume the engine's source gets once it has caught up.
    float enginePitch(float speed, float load) const;
    float engineVolume(float speed, float load) const;

private:
    float load_ = 0; // the pedal as the engine follows it
    float slip_ = 0;
    float grip_ = 0;           // share of the grip in use, smoothed
    eng::Vec3 lastVelocity_{}; // of the truck's body, at the last frame
    bool haveVelocity_ = false;
};

} // namespace hauler::mission
