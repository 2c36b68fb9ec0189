/*
 * Draws a random track at start, moves on from it through changeTrack and gives each track's
 * source the stored volume. Both methods share trackNo, the index of the current track.
 */
#include "game/mission/musicmanager.h"

#include "engine/audio/Audio.h"
#include "engine/io/Prefs.h"
#include "engine/reflect/Reflect.h"
#include "engine/run/Engine.h"
#include "game/state/GameState.h"

#include <random>
#include <stdexcept>

namespace hauler::mission {

void musicmanager::start() {
    if (musics.empty()) {
        throw std::runtime_error("musicmanager needs at least one track");
    }
    // Both bounds are inclusive, hence size minus 1; the empty check has to come first, or the
    // upper bound would be -1.
    std::uniform_int_distribution<int> draw(0, static_cast<int>(musics.size()) - 1);
    trackNo = draw(eng::Engine::current().random());
    // Drawing index 2 of three tracks therefore starts track 0.
    changeTrack();
    float volume = eng::Prefs::get(hauler::keys::vol);
    for (const auto& track : musics) {
        auto* source = track->getComponent<eng::AudioSource>();
        if (!source) {
            throw std::runtime_error("musicmanager: track " + track->path() +
                                     " has no sound source");
        }
        source->volume = volume;
    }
}

void musicmanager::changeTrack() {
    // at(): a track number outside the list is an error the caller hears of.
    musics.at(static_cast<std::size_t>(trackNo))->setActive(false);
    // The index wraps at the end: with three tracks 1 becomes 2, and 2 becomes 0. A single track
    // is switched off and on again.
    trackNo = trackNo + 1 == static_cast<int>(musics.size()) ? 0 : trackNo + 1;
    auto& next = musics.at(static_cast<std::size_t>(trackNo));
    next->setActive(true);
    // Switching a track on starts it, as an audio source that plays when woken.
    if (auto* source = next->getComponent<eng::AudioSource>()) {
        source->play();
    }
}

void musicmanager::registerType(eng::TypeRegistry& r) {
    r.component<musicmanager>("musicmanager")
        .field("musics", &musicmanager::musics)
        .field("trackNo", &musicmanager::trackNo)
        .op("changeTrack", &musicmanager::changeTrack);
}

} // namespace hauler::mission
