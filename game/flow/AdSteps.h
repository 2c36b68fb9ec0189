// Small helpers over the ad service shared by the flow's components. Each goes
// through AdsController::Instance() and does nothing when it yields none.
#pragma once

namespace hauler::ads {
class AdsController;
}

namespace hauler::flow {

// HideBannerNative on the service, if there is one.
void hideBannerNative();
// Switches the service's own loading screen on or off, if it has one.
void showInterstitialScreen(hauler::ads::AdsController* ads, bool on);

} // namespace hauler::flow
