/*
 * Plays the clip on the first entry by a "Player" collider and then ignores further ones until
 * onEnable clears the flag.
 */
#include "game/mission/ZoneCue.h"

#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/Reflect.h"

namespace hauler::mission {

void ZoneCue::onTriggerEnter(eng::Collider& other) {
    if (played_ || !other.gameObject().compareTag("Player")) {
        return;
    }
    // The flag is set only when a source exists, so an entry without one does not use up the cue.
    if (auto* source = getComponent<eng::AudioSource>()) {
        played_ = true;
        source->playOneShot(clip);
    }
}

void ZoneCue::registerType(eng::TypeRegistry& r) {
    r.component<ZoneCue>("ZoneCue").field("clip", &ZoneCue::clip);
}

} // namespace hauler::mission
