#pragma once
// Internal: the emulated device's settings and records, shared by the stand-in classes and the
// host functions. Fields are guarded by `mutex`; `ui` locks itself.

#include "platform/android/Host.h"
#include "platform/android/UiThread.h"

#include <cstddef>
#include <mutex>
#include <vector>

namespace android::detail {

struct DesktopState {
    static DesktopState& get();

    std::mutex mutex;
    int apiLevel = host::kDefaultApiLevel;
    bool available = true;
    bool activityPresent = true;
    bool shareTargetPresent = true;
    std::vector<ShownToast> toasts;
    std::size_t toastsTaken = 0;
    std::vector<Share> shares;
    std::size_t sharesTaken = 0;
    int openClassHandles = 0;
    // Last member: at exit the UI thread is joined first, while the records above still exist.
    UiThread ui;
};

} // namespace android::detail
