/*
 * Turns a button click into a rewarded video. The click checks that a video is ready, then a
 * sequence installs the reward event, raises the loading panel, waits and asks the service to show
 * the ad.
 */
#include "game/ads/WatchVideo.h"

#include "engine/reflect/Reflect.h"
#include "game/ads/AdsController.h"

namespace hauler::ads {

void WatchVideo::start() {
    if (!WatchVideoButton) {
        WatchVideoButton = getComponent<eng::Button>();
    }
    if (WatchVideoButton) {
        eng::Handle<WatchVideo> self(this);
        // The listener holds a handle, so a click after this component is gone does nothing.
        WatchVideoButton->onClick.addListener([self] {
            if (self) {
                self->ShowWatchVideo();
            }
        });
    }
}

void WatchVideo::ShowWatchVideo() {
    AdsController* ads = AdsController::Instance();
    if (ads && ads->IsRewaredVideo()) {
        startSequence(DelayAd());
    }
}

eng::Sequence WatchVideo::DelayAd() {
    AdsController* ads = AdsController::Instance();
    if (!ads || !ads->AdAvailability() || !ads->IsRewardedAdUsed()) {
        co_return;
    }
    // Installed before the show request, so the reward reaches this button's event and not an
    // earlier one.
    ads->AddRewardEvent(RewadFunction);
    if (ads->_RewardedLoading) {
        ads->_RewardedLoading->setActive(true);
    }
    co_await eng::WaitForSecondsRealtime(3);
    if (AdsController* service = AdsController::Instance()) {
        service->ShowRewaredVideo();
    }
}

void WatchVideo::registerType(eng::TypeRegistry& r) {
    r.component<WatchVideo>("WatchVideo")
        .field("WatchVideoButton", &WatchVideo::WatchVideoButton)
        .field("RewadFunction", &WatchVideo::RewadFunction)
        .op("ShowWatchVideo", &WatchVideo::ShowWatchVideo);
}

} // namespace hauler::ads
