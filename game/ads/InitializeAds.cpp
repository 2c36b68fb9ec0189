#include "game/ads/InitializeAds.h"

#include "game/ads/AdsController.h"

void InitializeAds::awake() {
    if (AdsController* service = AdsController::Instance()) {
        service->Initialize();
    }
}
