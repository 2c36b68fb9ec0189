#pragma once
// Internal: one emulated device's settings, records, stand-in classes and UI thread, shared by
// the stand-in classes and the Device members. Fields are guarded by `mutex`; `ui` locks itself.

#include "platform/android/ClassModel.h"
#include "platform/android/Host.h"
#include "platform/android/UiThread.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace android::detail {

struct DesktopState {
    DesktopState() : classes(makeStandInClasses(*this)) {}

    mutable std::mutex mutex;
    int apiLevel = Device::kDefaultApiLevel;
    bool available = true;
    bool activityPresent = true;
    bool shareTargetPresent = true;
    std::vector<ShownToast> toasts;
    std::size_t toastsTaken = 0;
    std::vector<Share> shares;
    std::size_t sharesTaken = 0;
    int openClassHandles = 0;
    // Made after the fields above, which their methods read and write.
    std::unique_ptr<StandInClasses> classes;
    // Last member: the UI thread is joined first, while the records and the classes that its
    // runnables reach still exist.
    UiThread ui;
};

} // namespace android::detail
