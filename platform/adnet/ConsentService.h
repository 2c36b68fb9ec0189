// The simulated user-consent service. It keeps the consent status (persisted in
// <datadir>/consent.json, never sent anywhere), answers information updates, and puts the
// consent form or the privacy options form "on screen" until the user finishes it
// (completeForm, the scenario's `consent done`). Every answer is a callback delivered by the
// network's pump, never from inside the call that asked.
//
// How an information update resolves the status: "undetermined" becomes "required" when a
// form is required (settings "formRequired", or a debug geography of EEA / not EEA given for
// the simulated device, kSimulatedDeviceId) and "not-required" otherwise; a status already
// known stays as it is. Forms need an update earlier in the same run, as on a device.
#pragma once

#include "platform/adnet/Settings.h"
#include "platform/adnet/Types.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace adnet {

class EventQueue;

class ConsentService {
public:
    // Receives nothing on success, or the error.
    using Callback = std::function<void(std::optional<FormError>)>;

    ConsentService(const ConsentService&) = delete;
    ConsentService& operator=(const ConsentService&) = delete;

    // --- what the game calls -----------------------------------------------------------

    ConsentStatus status() const { return status_; }
    // Ads may be requested: the status is obtained or not required.
    bool canRequestAds() const;

    // Updates the consent information; answers at the next pump with the update error set by
    // the settings or setUpdateError (status unchanged), or with nothing after resolving the
    // status as described above.
    void requestInfoUpdate(const ConsentRequestParameters& parameters, Callback onDone);

    // When the status is "required": shows the consent form, or answers at the next pump with
    // the form error when one is set. Otherwise answers with nothing at the next pump.
    // Errors also when no update has been answered in this run or a form is already up.
    void loadAndShowConsentFormIfRequired(Callback onDone);

    // Shows the privacy options form (the user reviews the consent), or answers with the form
    // error when one is set or a form is already up.
    void showPrivacyOptionsForm(Callback onDone);

    // Forgets the stored consent: status "undetermined", consent.json removed, and a new update
    // is needed before a form. A form on screen stays up.
    void reset();

    // --- simulation controls (scenario setup, tests) -------------------------------------

    // `ads consent STATUS`; stored at once.
    void setStatus(ConsentStatus status);
    // `ads consent-error "TEXT"`: later updates fail with TEXT; empty clears.
    void setUpdateError(std::string text) { updateError_ = std::move(text); }
    // `ads form-error "TEXT"`: later forms fail to load with TEXT; empty clears.
    void setFormError(std::string text) { formError_ = std::move(text); }
    void setFormRequired(bool required) { formRequired_ = required; }

    // `consent done` / `consent refuse`: the user finishes the form on screen, agreeing to
    // personalised ads or refusing them. Either answer makes the status "obtained" (stored
    // with the answer), the form goes away and its callback answers with nothing at the next
    // pump; after a refusal the network serves non-personalised ads. False when no form is on
    // screen.
    bool completeForm(bool consent = true);
    // The user's answer: personalised ads (true until a form is refused, kept in consent.json).
    bool personalisedAds() const { return personalised_; }

    // --- queries ------------------------------------------------------------------------

    std::optional<ConsentFormKind> formOnScreen() const { return form_; }
    // The parameters of the latest information update of this run.
    const std::optional<ConsentRequestParameters>& lastRequestParameters() const {
        return lastParameters_;
    }

private:
    friend class AdNetwork;
    // Reads the stored status from storeFile (empty path: nothing is stored); a missing file
    // means settings.consentStatus. Problems are reported through `report`.
    ConsentService(EventQueue& queue, const Settings& settings, std::filesystem::path storeFile,
                   std::function<void(std::string)> report);

    void answer(Callback onDone, std::optional<FormError> error);
    void showForm(ConsentFormKind kind, Callback onDone);
    void load(ConsentStatus fallback);
    void store();

    EventQueue& queue_;
    std::filesystem::path storeFile_;
    std::function<void(std::string)> report_;
    ConsentStatus status_ = ConsentStatus::Undetermined;
    bool personalised_ = true;
    std::string updateError_;
    std::string formError_;
    bool formRequired_ = false;
    bool infoUpdated_ = false;
    std::optional<ConsentFormKind> form_;
    Callback formDone_;
    std::optional<ConsentRequestParameters> lastParameters_;
};

} // namespace adnet
