/*
 * Tracks the user's consent and keeps it in a small JSON file. The constructor loads the saved
 * status, an information update resolves an undetermined one, and a form stays open in form_ and
 * formDone_ until completeForm records the answer. Callbacks go through the event queue, so the
 * asking code finishes before its callback runs. A successful update must have been delivered by
 * the pump before loadAndShowConsentFormIfRequired will look at the status. Changes to the status
 * are handed to store() at once, except that reset() removes the file instead.
 */
#include "platform/adnet/ConsentService.h"

#include "engine/io/JsonText.h"
#include "platform/adnet/EventQueue.h"
#include "platform/adnet/Files.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

namespace adnet {

ConsentService::ConsentService(EventQueue& queue, const Settings& settings,
                               std::filesystem::path storeFile,
                               std::function<void(std::string)> report)
    : queue_(queue), storeFile_(std::move(storeFile)), report_(std::move(report)),
      updateError_(settings.consentError), formError_(settings.formError),
      formRequired_(settings.formRequired) {
    load(settings.consentStatus);
}

// A refusal counts too: completeForm sets Obtained for either answer, and only personalised_ tells
// the two apart.
bool ConsentService::canRequestAds() const {
    return status_ == ConsentStatus::Obtained || status_ == ConsentStatus::NotRequired;
}

// The queued action owns both the callback and the error, so neither depends on the caller's
// objects still existing. An empty callback is allowed and simply makes the action do nothing.
void ConsentService::answer(Callback onDone, std::optional<FormError> error) {
    queue_.post(0, [onDone = std::move(onDone), error = std::move(error)] {
        if (onDone) {
            onDone(error);
        }
    });
}

void ConsentService::requestInfoUpdate(const ConsentRequestParameters& parameters,
                                       Callback onDone) {
    // Recorded before the error check, so a failing update also shows up in
    // lastRequestParameters().
    lastParameters_ = parameters;
    if (!updateError_.empty()) {
        answer(std::move(onDone), FormError{ErrorCode::ConsentUpdateFailed, updateError_});
        return;
    }
    // Debug geography applies only to listed test devices, as on a real device.
    bool required = formRequired_;
    const auto& debug = parameters.debugSettings;
    if (std::find(debug.testDeviceHashedIds.begin(), debug.testDeviceHashedIds.end(),
                  kSimulatedDeviceId) != debug.testDeviceHashedIds.end()) {
        if (debug.geography == DebugGeography::Eea) {
            required = true;
        } else if (debug.geography == DebugGeography::NotEea) {
            required = false;
        }
    }
    // The value of required is fixed at the call, but status_ is tested when the action runs, so a
    // status set in between is kept. Both members change before onDone, which lets the callback
    // call loadAndShowConsentFormIfRequired straight away.
    queue_.post(0, [this, required, onDone = std::move(onDone)] {
        infoUpdated_ = true;
        if (status_ == ConsentStatus::Undetermined) {
            status_ = required ? ConsentStatus::Required : ConsentStatus::NotRequired;
            store();
        }
        if (onDone) {
            onDone(std::nullopt);
        }
    });
}

void ConsentService::showForm(ConsentFormKind kind, Callback onDone) {
    if (form_) {
        answer(std::move(onDone),
               FormError{ErrorCode::FormAlreadyOnScreen, "A consent form is already on screen."});
    } else if (!formError_.empty()) {
        answer(std::move(onDone), FormError{ErrorCode::FormUnavailable, formError_});
    } else {
        // No answer is posted on this path; the callback waits in formDone_ until completeForm.
        form_ = kind;
        formDone_ = std::move(onDone);
    }
}

void ConsentService::loadAndShowConsentFormIfRequired(Callback onDone) {
    if (!infoUpdated_) {
        answer(std::move(onDone),
               FormError{ErrorCode::ConsentInfoNotUpdated,
                         "Consent information has not been updated in this session."});
    } else if (status_ != ConsentStatus::Required) {
        answer(std::move(onDone), std::nullopt);
    } else {
        showForm(ConsentFormKind::Consent, std::move(onDone));
    }
}

void ConsentService::showPrivacyOptionsForm(Callback onDone) {
    showForm(ConsentFormKind::PrivacyOptions, std::move(onDone));
}

bool ConsentService::completeForm(bool consent) {
    if (!form_) {
        return false;
    }
    form_.reset();
    status_ = ConsentStatus::Obtained;
    personalised_ = consent;
    store();
    answer(std::move(formDone_), std::nullopt);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly.
    formDone_ = nullptr;
    return true;
}

void ConsentService::reset() {
    personalised_ = true;
    status_ = ConsentStatus::Undetermined;
    infoUpdated_ = false;
    if (storeFile_.empty()) {
        return;
    }
    std::error_code ec;
    // A file that does not exist is no error for remove, so resetting twice reports nothing.
    std::filesystem::remove(storeFile_, ec);
    if (ec) {
        report_(storeFile_.string() + ": cannot be removed (" + ec.message() + ")");
    }
}

// Leaves infoUpdated_ alone: setting Required does not by itself let the consent form open.
void ConsentService::setStatus(ConsentStatus status) {
    status_ = status;
    store();
}

void ConsentService::load(ConsentStatus fallback) {
    status_ = fallback;
    if (storeFile_.empty()) {
        return;
    }
    const std::string file = storeFile_.string();
    const std::string fallbackText = "; using \"" + std::string(name(fallback)) + "\"";
    std::string whyNot;
    std::optional<nlohmann::json> document = detail::readDataFile(storeFile_, whyNot);
    if (!document) {
        // An absent file leaves whyNot empty, so a first start falls back silently.
        if (!whyNot.empty()) {
            report_(file + ": " + whyNot + fallbackText);
        }
        return;
    }
    const nlohmann::json& root = *document;
    // Read independently of the status: a file with an unknown status and "personalised": false
    // yields the fallback status but still honours the refusal.
    if (root.is_object() && root.contains("personalised") && root["personalised"].is_boolean()) {
        personalised_ = root["personalised"].get<bool>();
    }
    // Stays null when the root is not an object or lacks the key; the report then says "nothing".
    const auto* value = root.is_object() && root.contains("status") ? &root["status"] : nullptr;
    if (value && value->is_string()) {
        if (auto status = consentStatusFromName(value->get<std::string>())) {
            status_ = *status;
            return;
        }
    }
    report_(file + ": /status: expected one of \"undetermined\", \"not-required\", " +
            "\"required\", \"obtained\", got " +
            (value ? eng::jsonSnippet(*value) : std::string("nothing")) + fallbackText);
}

void ConsentService::store() {
    if (storeFile_.empty()) {
        return;
    }
    // Write beside the file and rename, so a crash never leaves half a file behind.
    std::filesystem::path temporary = storeFile_;
    temporary += ".tmp";
    std::error_code ec;
    // The result is not checked here, because a missing directory makes the open below fail, and
    // that is reported.
    std::filesystem::create_directories(storeFile_.parent_path(), ec);
    {
        // The enclosing block closes the stream, flushing its buffer, before the rename.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        nlohmann::json stored{{"status", name(status_)}};
        // Written only after a refusal, giving {"personalised":false,"status":"obtained"}; load()
        // keeps the default of true when the key is absent.
        if (!personalised_) {
            stored["personalised"] = false;
        }
        out << stored.dump() << '\n';
        if (!out) {
            report_(temporary.string() + ": cannot be written; the consent status is not stored");
            return;
        }
    }
    std::filesystem::rename(temporary, storeFile_, ec);
    if (ec) {
        report_(storeFile_.string() + ": cannot be replaced (" + ec.message() +
                "); the consent status is not stored");
    }
}

} // namespace adnet
