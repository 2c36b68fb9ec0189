#include "game/services/FirebaseHandler.h"

#include "engine/core/Engine.h"
#include "engine/io/Device.h"
#include "engine/io/Log.h"
#include "game/state/GameState.h"
#include "platform/analytics/Analytics.h"
#include "platform/analytics/CrashReporting.h"

#include <exception>

void FirebaseHandler::awake() {
    if (hauler::gameState().services.firebaseHandler) {
        eng::destroyImmediate(gameObject());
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
    // Runs on the service's worker thread: only the service and the flag are touched here.
    analytics::checkAndFixDependenciesAsync([this](analytics::DependencyStatus status) {
        if (status != analytics::DependencyStatus::Available) {
            eng::Log::error("Could not resolve all analytics dependencies: " +
                            std::string(analytics::toString(status)));
            return;
        }
        // An exception escaping a worker thread would end the process.
        try {
            analytics::defaultApp();
            analytics::setAnalyticsCollectionEnabled(true);
            analytics::crash::setReportUncaughtExceptionsAsFatal(true);
            isFirebaseEnabled = true;
        } catch (const std::exception& e) {
            eng::Log::error(std::string("analytics start-up failed: ") + e.what());
        }
    });
}

void FirebaseHandler::_SendEvents(const std::string& _event) {
    if (isFirebaseEnabled) {
        analytics::logEvent(_event);
    }
}
