// What the units do to the service's loading panels: obtain the service through Instance and
// switch the panel, when both exist.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

namespace hauler::ads {

class AdsController;

enum class Panel { Loading, RewardedLoading, AppOpenLoading };

void setServicePanel(Panel panel, bool on);

// A placement that put the native and/or cross-promotion banner up takes them
// down again and brings the main banner back (nothing when it used neither).
void restoreMainBanner(bool native, bool crossPromotion);

} // namespace hauler::ads
