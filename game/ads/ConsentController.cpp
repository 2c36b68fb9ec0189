/*
 * Runs the consent flow: refreshes the consent information, shows the form when ads may not be
 * requested yet, and hands the outcome to a single completion. GatherConsent and
 * ShowPrivacyOptionsForm both wrap the caller's completion through chainErrorPopup, so the caller
 * hears the result before the error text is logged. Callbacks hold the unit by handle because an
 * answer may arrive after the unit is gone.
 */
#include "game/ads/ConsentController.h"

#include "engine/core/Handle.h"
#include "engine/core/Subsystems.h"
#include "engine/io/Log.h"
#include "engine/reflect/Reflect.h"
#include "engine/time/Time.h"
#include "game/ads/AdsController.h"
#include "game/state/GameState.h"
#include "platform/adnet/AdNetwork.h"

namespace hauler::ads {

namespace {
// Turns the service's optional error into the optional text that a Completion takes; no error
// stays nullopt, which means success.
std::optional<std::string> messageOf(const std::optional<adnet::FormError>& error) {
    if (error) {
        return error->message;
    }
    return std::nullopt;
}
} // namespace

bool ConsentController::CanRequestAds() const {
    adnet::AdNetwork* net = adnet::AdNetwork::of(gameObject().engine().runState());
    // Without a network the answer is false, so callers need no check of their own.
    return net && net->consent().canRequestAds();
}

ConsentController::Completion ConsentController::chainErrorPopup(Completion onComplete) {
    // The returned function may outlive the unit: onComplete still runs then, and only the logging
    // needs a live unit.
    eng::Handle<ConsentController> self(this);
    return [self, onComplete = std::move(onComplete)](std::optional<std::string> message) {
        // An empty completion is accepted, as the overload without arguments passes one; calling
        // an empty std::function would throw.
        if (onComplete) {
            onComplete(message);
        }
        if (ConsentController* unit = self.get(); unit && message) {
            unit->UpdateErrorPopup(*message);
        }
    };
}

void ConsentController::GatherConsent(Completion onComplete) {
    eng::Log::info("Gathering consent.");
    Completion complete = chainErrorPopup(std::move(onComplete));
    adnet::AdNetwork* net = adnet::AdNetwork::of(gameObject().engine().runState());
    if (!net) {
        return;
    }
    adnet::ConsentRequestParameters parameters;
    parameters.tagForUnderAgeOfConsent = false;
    parameters.debugSettings.geography = adnet::DebugGeography::Disabled;
    parameters.debugSettings.testDeviceHashedIds = hauler::gameState().ads.TestDeviceIds;
    eng::Handle<ConsentController> self(this);
    // Each path through this callback either calls complete itself or hands it on to the form's
    // callback, so the caller is not left waiting.
    net->consent().requestInfoUpdate(parameters, [self,
                                                  complete](std::optional<adnet::FormError> error) {
        if (error) {
            complete(error->message);
            return;
        }
        ConsentController* unit = self.get();
        // With ads already allowed, or the unit gone, this ends as a success before the time scale
        // is touched.
        if (!unit || unit->CanRequestAds()) {
            complete(std::nullopt);
            return;
        }
        eng::Log::info("Consent is required: showing the consent form.");
        // The game stands still while the form is up; the caller's completion restarts it.
        eng::Time::setTimeScale(0, "ConsentController.GatherConsent");
        adnet::AdNetwork* network = adnet::AdNetwork::of(unit->gameObject().engine().runState());
        // Time is already stopped here, so this exit must call complete too: the caller's
        // completion is what restarts it.
        if (!network) {
            complete(std::nullopt);
            return;
        }
        network->consent().loadAndShowConsentFormIfRequired(
            [complete](std::optional<adnet::FormError> formError) {
                complete(messageOf(formError));
            });
    });
}

void ConsentController::ShowPrivacyOptionsForm(Completion onComplete) {
    eng::Log::info("Showing privacy options form.");
    Completion complete = chainErrorPopup(std::move(onComplete));
    if (adnet::AdNetwork* net = adnet::AdNetwork::of(gameObject().engine().runState())) {
        net->consent().showPrivacyOptionsForm(
            [complete](std::optional<adnet::FormError> error) { complete(messageOf(error)); });
    }
}

void ConsentController::ShowPrivacyOptionsForm() {
    // The empty completion still goes through chainErrorPopup, so an error from the form is
    // logged.
    ShowPrivacyOptionsForm(Completion{});
}

void ConsentController::ResetConsentInformation() {
    if (adnet::AdNetwork* net = adnet::AdNetwork::of(gameObject().engine().runState())) {
        net->consent().reset();
    }
}

void ConsentController::UpdateErrorPopup(const std::string& message) {
    if (!message.empty()) {
        eng::Log::info(message);
    }
}

void ConsentController::registerType(eng::TypeRegistry& r) {
    auto b = r.component<ConsentController>("ConsentController");
    // The cast picks the overload without arguments; the bare name would be ambiguous.
    b.op("ShowPrivacyOptionsForm",
         static_cast<void (ConsentController::*)()>(&ConsentController::ShowPrivacyOptionsForm))
        .op("ResetConsentInformation", &ConsentController::ResetConsentInformation)
        .op("UpdateErrorPopup", &ConsentController::UpdateErrorPopup);
}

} // namespace hauler::ads
