/*
 * Toggles the game between running and paused. pause() flips the flag first and then either undoes
 * the pause at once or freezes sound and clock and leaves the panel to the adscall sequence, which
 * may put an interstitial in front of it. The temp flag carries one fact from pausing to resuming:
 * whether the steering wheel was on. Volume and time scale are not remembered; resuming sets both
 * to 1.
 */
#include "game/mission/PauseScript.h"

#include "engine/audio/Audio.h"
#include "engine/reflect/Reflect.h"
#include "engine/run/Engine.h"
#include "engine/time/Time.h"
#include "game/ads/AdsController.h"
#include "platform/vehicle/TruckController.h"

namespace hauler::mission {

namespace {
// Does nothing when no ads controller exists, so pausing works without one.
void hideBannerNative() {
    if (hauler::ads::AdsController* ads = hauler::ads::AdsController::Instance()) {
        ads->HideBannerNative();
    }
}
} // namespace

void PauseScript::start() {
    hideBannerNative();
    // The time scale belongs to the engine's clock, not to this component, so a 0 left by an
    // earlier pause has to be cleared here.
    eng::Time::setTimeScale(1, "PauseScript.start");
    paused = false;
}

void PauseScript::pause() {
    bool wasPaused = paused;
    paused = !paused;
    if (wasPaused) {
        // Give the wheel back only if pausing took it; a player on buttons or tilt keeps that
        // scheme.
        if (temp) {
            if (auto* truck = eng::findObjectOfType<vehicle::TruckController>()) {
                truck->useSteeringWheel = true;
            }
            temp = false;
        }
        eng::Time::setTimeScale(1, "PauseScript.pause");
        eng::AudioListener::setVolume(1);
        pausemenu->setActive(false);
        hideBannerNative();
        return;
    }
    eng::AudioListener::setVolume(0);
    eng::Time::setTimeScale(0, "PauseScript.pause");
    auto* truck = eng::findObjectOfType<vehicle::TruckController>();
    if (truck && truck->useSteeringWheel) {
        truck->useSteeringWheel = false;
        temp = true;
    }
    // The panel is opened by the sequence, not here, so that it can wait for the ad.
    startSequence(adscall(pausemenu));
}

eng::Sequence PauseScript::adscall(eng::Handle<eng::GameObject> panel) {
    hauler::ads::AdsController* ads = hauler::ads::AdsController::Instance();
    if (ads && ads->AdAvailability() && ads->isInterstitialAdUsed_GP) {
        // The service outlives scenes, but it is held by handle across the waits.
        eng::Handle<hauler::ads::AdsController> service(ads);
        if (service->_LoadingScreen) {
            service->_LoadingScreen->setActive(true);
        }
        // Must be real time: the scale is 0 by now, and a wait on game time would not end. With
        // the short wait below, the panel comes about 2.1 s after the press when an ad is used,
        // and without these waits otherwise.
        co_await eng::WaitForSecondsRealtime(2);
        // The controller may have gone during the wait, so the handle is tested again after each
        // one.
        if (service) {
            service->ShowInterstitialGP();
        }
        co_await eng::WaitForSecondsRealtime(0.1f);
        if (service && service->_LoadingScreen) {
            service->_LoadingScreen->setActive(false);
        }
    }
    if (panel) {
        panel->setActive(true);
    }
}

void PauseScript::registerType(eng::TypeRegistry& r) {
    r.component<PauseScript>("PauseScript")
        .field("pausemenu", &PauseScript::pausemenu)
        .field("paused", &PauseScript::paused)
        .field("temp", &PauseScript::temp)
        .op("pause", &PauseScript::pause);
}

} // namespace hauler::mission
