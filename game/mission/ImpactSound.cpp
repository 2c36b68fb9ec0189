/*
 * Turns each new contact into a volume, drops it if it is too soft or masked by a recent knock,
 * and otherwise plays it and remembers its time and volume for the next comparison.
 */
#include "game/mission/ImpactSound.h"

#include "engine/core/GameObject.h"
#include "engine/math/Math.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/Reflect.h"
#include "engine/time/Time.h"

#include <algorithm>

namespace hauler::mission {

float ImpactSound::volumeFor(float impulse, float mass) const {
    const float change = impulse / std::max(mass, 1e-3f);
    const float span = std::max(fullChange - quietChange, 1e-3f);
    return eng::clamp01((change - quietChange) / span);
}

void ImpactSound::onCollisionEnter(const eng::Collision& collision) {
    const auto* body = getComponent<eng::PhysicsBody>();
    eng::AudioSource* out = source ? source.get() : getComponent<eng::AudioSource>();
    if (!body || !out || !clip) {
        return;
    }
    const float volume = volumeFor(collision.impulse, body->mass);
    const float now = eng::Time::time();
    // Only knocks that were played update the record, so a run of suppressed ones cannot keep
    // extending the gap.
    if (volume <= 0 || (now - lastTime_ < gap && volume <= lastVolume_)) {
        return;
    }
    lastTime_ = now;
    lastVolume_ = volume;
    out->playOneShot(clip, volume);
}

void ImpactSound::registerType(eng::TypeRegistry& r) {
    r.component<ImpactSound>("ImpactSound")
        .field("clip", &ImpactSound::clip)
        .field("source", &ImpactSound::source)
        .field("quietChange", &ImpactSound::quietChange)
        .field("fullChange", &ImpactSound::fullChange)
        .field("gap", &ImpactSound::gap);
}

} // namespace hauler::mission
