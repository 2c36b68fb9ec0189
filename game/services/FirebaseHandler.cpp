#include "game/services/FirebaseHandler.h"

#include "engine/core/RunState.h"
#include "engine/io/Device.h"
#include "engine/io/Log.h"
#include "engine/reflect/Reflect.h"
#include "engine/run/Engine.h"
#include "game/state/GameState.h"
#include "platform/analytics/Analytics.h"

#include <exception>

namespace hauler::services {

void FirebaseHandler::awake() {
    if (hauler::gameState().services.firebaseHandler) {
        eng::destroyImmediate(gameObject());
        // The object has just been destroyed, so none of its members may be touched after this
        // point; the slot still holds the first handler.
        return;
    }
    hauler::gameState().services.firebaseHandler = this;
    eng::dontDestroyOnLoad(gameObject());
}

void FirebaseHandler::start() {
    InitFB();
}

void FirebaseHandler::InitFB() {
    const eng::NetworkReachability r = eng::Application::internetReachability();
    if (r != eng::NetworkReachability::CarrierData &&
        r != eng::NetworkReachability::LocalAreaNetwork) {
        return;
    }
    // Runs on the service's worker thread: only the run's service and the flag are touched
    // here. The run waits for the check before its objects go.
    analytics::Service& service = analytics::service(gameObject().engine().runState());
    service.checkAndFixDependenciesAsync([this, &service](analytics::DependencyStatus status) {
        if (status != analytics::DependencyStatus::Available) {
            eng::Log::error("Could not resolve all analytics dependencies: " +
                            std::string(analytics::toString(status)));
            return;
        }
        // An exception escaping a worker thread would end the process.
        try {
            service.defaultApp();
            service.setAnalyticsCollectionEnabled(true);
            service.setReportUncaughtExceptionsAsFatal(true);
            isFirebaseEnabled = true;
        } catch (const std::exception& e) {
            eng::Log::error(std::string("analytics start-up failed: ") + e.what());
        }
    });
}

void FirebaseHandler::_SendEvents(const std::string& _event) {
    if (isFirebaseEnabled) {
        analytics::service(gameObject().engine().runState()).logEvent(_event);
    }
}

} // namespace hauler::services

// The handler's flag is written by a worker thread; scene files and scripts see a plain bool.
template <> struct eng::Codec<std::atomic<bool>> {
    static const char* expected() { return Codec<bool>::expected(); }
    // An atomic cannot be passed as a bool reference, so the value is read into a plain bool and
    // then stored in one step.
    static void read(std::atomic<bool>& out, JsonValue v, LoadContext& ctx) {
        bool value = false;
        Codec<bool>::read(value, v, ctx);
        out = value;
    }
    static Json write(const std::atomic<bool>& v) { return v.load(); }
};

namespace hauler::services {

// The codec specialization has to stand before this method, because registering the atomic field
// relies on it.
void FirebaseHandler::registerType(eng::TypeRegistry& r) {
    r.component<FirebaseHandler>("FirebaseHandler")
        .field("isFirebaseEnabled", &FirebaseHandler::isFirebaseEnabled)
        .staticField("instance", &hauler::runField<&hauler::GameState::services,
                                                   &hauler::ServicesState::firebaseHandler>)
        .op("InitFB", &FirebaseHandler::InitFB)
        .op("_SendEvents", &FirebaseHandler::_SendEvents);
}

} // namespace hauler::services
