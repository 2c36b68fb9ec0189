/*
 * Gathers frame time in update() and, once enough has built up, tests the network route; with no
 * route the game is stopped and the offline panel shown. From then on the timer gains nothing,
 * because time scale 0 makes the frame time 0, so the way back is CheckInternetConnection(), the
 * panel's retry. The periodic check and the retry share IsInternetAvailable(). Whether the timer
 * runs at all depends on a flag in the run's state.
 */
#include "game/services/InternetManagerController.h"

#include "engine/audio/Audio.h"
#include "engine/io/Device.h"
#include "engine/reflect/Reflect.h"
#include "engine/run/Engine.h"
#include "engine/time/Time.h"
#include "game/state/GameState.h"
#include "platform/android/Bridge.h"
#include "platform/android/Host.h"

namespace hauler::services {

namespace {
constexpr float kCheckInterval = 10.0f; // game seconds
constexpr int kToastShort = 0;          // Android's Toast.LENGTH_SHORT
} // namespace

void InternetManagerController::awake() {
    if (hauler::gameState().services.Instance) {
        eng::destroyImmediate(hauler::gameState().services.Instance->gameObject());
        return;
    }
    hauler::gameState().services.Instance = this;
    eng::dontDestroyOnLoad(gameObject());
}

void InternetManagerController::update() {
    // While the flag is false no time gathers either, so with `time` at 0 the first check comes
    // more than 10 game seconds after the flag is set, not at once.
    if (hauler::gameState().services.isInternetChackingStart) {
        InternetConnection();
    }
}

bool InternetManagerController::IsInternetAvailable() const {
    const eng::NetworkReachability r = eng::Application::internetReachability();
    // Only the kind of route counts: a local network that has no access to the internet still
    // passes.
    return r == eng::NetworkReachability::CarrierData ||
           r == eng::NetworkReachability::LocalAreaNetwork;
}

void InternetManagerController::InternetConnection() {
    // Scaled game time: the timer stands still while the game is paused or halted.
    time += eng::Time::deltaTime();
    // The comparison is strict: with frames of 0.25 s the sum reaches 10.0 without a check, and
    // the next frame, at 10.25, runs one. The reset drops the extra 0.25.
    if (time > kCheckInterval) {
        time = 0;
        InternetWorkingStatus();
    }
}

void InternetManagerController::InternetWorkingStatus() {
    if (IsInternetAvailable()) {
        return;
    }
    eng::Time::setTimeScale(0, "InternetManagerController.InternetWorkingStatus");
    eng::AudioListener::setVolume(0);
    if (_internetPanel) {
        _internetPanel->setActive(true);
    }
}

void InternetManagerController::CheckInternetConnection() {
    // Leaving here keeps the time scale, volume and panel as the halt set them, so the player can
    // try again.
    if (!IsInternetAvailable()) {
        _ShowAndroidToastMessage("Internet not Working ...");
        return;
    }
    // The halt saves no earlier values, so resuming writes a fixed 1 to both the time scale and
    // the volume.
    eng::Time::setTimeScale(1, "InternetManagerController.CheckInternetConnection");
    eng::AudioListener::setVolume(1);
    if (_internetPanel) {
        _internetPanel->setActive(false);
    }
}

void InternetManagerController::_ShowAndroidToastMessage(const std::string& message) {
    if (eng::Application::isEditor()) {
        return;
    }
    const android::Device& device = android::device(gameObject().engine().runState());
    const android::JavaClass player(device, android::kPlayerClass);
    const auto activity = player.getStatic<android::JavaObject>("currentActivity");
    if (!activity) {
        return;
    }
    const android::JavaClass toastClass(device, "android.widget.Toast");
    // The runnable gets everything it needs now and touches no game state on the UI thread.
    activity.call(
        "runOnUiThread", android::Runnable([activity, toastClass, message] {
            // makeText only builds the toast; nothing appears until show is called on the object
            // it returns.
            toastClass.callStatic<android::JavaObject>("makeText", activity, message, kToastShort)
                .call("show");
        }));
}

void InternetManagerController::registerType(eng::TypeRegistry& r) {
    r.component<InternetManagerController>("InternetManagerController")
        .field("_internetPanel", &InternetManagerController::_internetPanel)
        .field("time", &InternetManagerController::time)
        .staticField(
            "Instance",
            &hauler::runField<&hauler::GameState::services, &hauler::ServicesState::Instance>)
        .staticField("isInternetChackingStart",
                     &hauler::runField<&hauler::GameState::services,
                                       &hauler::ServicesState::isInternetChackingStart>)
        .op("InternetConnection", &InternetManagerController::InternetConnection)
        .op("InternetWorkingStatus", &InternetManagerController::InternetWorkingStatus)
        .op("CheckInternetConnection", &InternetManagerController::CheckInternetConnection)
        .op("_ShowAndroidToastMessage", &InternetManagerController::_ShowAndroidToastMessage);
}

} // namespace hauler::services
