/*
 * Links a menu button to the ad service's consent unit, through the form overload that takes no
 * completion.
 */
#include "game/ads/PrivacyOptions.h"

#include "engine/reflect/Reflect.h"
#include "game/ads/AdsController.h"
#include "game/ads/ConsentController.h"

namespace hauler::ads {

void PrivacyOptions::Show() {
    AdsController* service = AdsController::Instance();
    // A missing service also yields null here, so one test covers both cases.
    if (ConsentController* consent = service ? service->consentController.get() : nullptr) {
        consent->ShowPrivacyOptionsForm();
    }
}

void PrivacyOptions::registerType(eng::TypeRegistry& r) {
    r.component<PrivacyOptions>("PrivacyOptions").op("Show", &PrivacyOptions::Show);
}

} // namespace hauler::ads
