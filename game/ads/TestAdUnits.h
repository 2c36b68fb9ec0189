// The ad network's published test ad units, one per format: every unit starts on its format's
// test unit, and a service in test mode puts its units back on them.
#pragma once

namespace hauler::ads {

namespace testunits {

inline constexpr const char* kAppOpen = "ca-app-pub-3940256099942544/9257395921";
inline constexpr const char* kBanner = "ca-app-pub-3940256099942544/6300978111";
inline constexpr const char* kInterstitial = "ca-app-pub-3940256099942544/1033173712";
inline constexpr const char* kRewarded = "ca-app-pub-3940256099942544/5224354917";
inline constexpr const char* kRewardedInterstitial = "ca-app-pub-3940256099942544/5354046379";

} // namespace testunits

} // namespace hauler::ads
