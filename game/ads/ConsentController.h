// Consent unit: gathers the user's consent through the network's consent service before the
// service initialises the network. Stateless; the consent service stores the status.
#pragma once

#include "engine/core/Component.h"

#include <functional>
#include <optional>
#include <string>

namespace eng {
class TypeRegistry;
}

namespace hauler::ads {

class ConsentController : public eng::Component {
public:
    // Registers the type, its fields and operations under its authored name.
    static void registerType(eng::TypeRegistry& r);

    // Receives the error text, or nothing on success.
    using Completion = std::function<void(std::optional<std::string>)>;

    // The stored consent status is obtained or not required.
    bool CanRequestAds() const;
    // Updates the consent information and shows the consent form when the service requires
    // it. The game's time scale is 0 while the form is up (the caller restores it).
    void GatherConsent(Completion onComplete);
    void ShowPrivacyOptionsForm(Completion onComplete);
    // For a privacy button: the form with no completion of its own.
    void ShowPrivacyOptionsForm();
    void ResetConsentInformation();
    // Logs `message` unless it is empty.
    void UpdateErrorPopup(const std::string& message);

private:
    // onComplete first, then UpdateErrorPopup with the same text.
    Completion chainErrorPopup(Completion onComplete);
};

} // namespace hauler::ads
