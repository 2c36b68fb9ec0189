/*
 * Calls Initialize on the ad service when this component awakes, and does nothing if there is no
 * service instance.
 */
#include "game/ads/InitializeAds.h"

#include "engine/reflect/Reflect.h"
#include "game/ads/AdsController.h"

namespace hauler::ads {

void InitializeAds::awake() {
    if (AdsController* service = AdsController::Instance()) {
        service->Initialize();
    }
}

void InitializeAds::registerType(eng::TypeRegistry& r) {
    r.component<InitializeAds>("InitializeAds");
}

} // namespace hauler::ads
