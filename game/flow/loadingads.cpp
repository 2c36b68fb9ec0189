/*
 * Runs a timed cover from start(): wait, restore the listener's volume, then swap its own object
 * for `sound`.
 */
#include "game/flow/loadingads.h"

#include "engine/audio/Audio.h"
#include "engine/reflect/Reflect.h"
#include "engine/time/Time.h"
#include "game/flow/Panels.h"

namespace hauler::flow {

void loadingads::start() {
    // The waits in gotogame count game seconds, so a clock left stopped would keep the cover up
    // for good.
    eng::Time::setTimeScale(1, "loadingads.start");
    startSequence(gotogame());
}

eng::Sequence loadingads::gotogame() {
    co_await eng::WaitForSeconds(5);
    eng::AudioListener::setVolume(1);
    co_await eng::WaitForSeconds(1);
    // Switching our own object off ends this sequence after the step.
    gameObject().setActive(false);
    flow::setShown(sound, true);
}

void loadingads::registerType(eng::TypeRegistry& r) {
    r.component<loadingads>("loadingads").field("sound", &loadingads::sound);
}

} // namespace hauler::flow
