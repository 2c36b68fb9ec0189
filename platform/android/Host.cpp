#include "platform/android/Host.h"

#include "platform/android/DesktopState.h"

namespace android {
namespace detail {

DesktopState& DesktopState::get() {
    static DesktopState state;
    return state;
}

} // namespace detail

namespace host {
namespace {

detail::DesktopState& state() {
    return detail::DesktopState::get();
}

template <class T> std::vector<T> takeFrom(const std::vector<T>& all, std::size_t& taken) {
    std::vector<T> fresh(all.begin() + static_cast<std::ptrdiff_t>(taken), all.end());
    taken = all.size();
    return fresh;
}

} // namespace

void setApiLevel(int level) {
    std::lock_guard lock(state().mutex);
    state().apiLevel = level;
}

void setAvailable(bool available) {
    std::lock_guard lock(state().mutex);
    state().available = available;
}

void setActivityPresent(bool present) {
    std::lock_guard lock(state().mutex);
    state().activityPresent = present;
}

void setShareTargetPresent(bool present) {
    std::lock_guard lock(state().mutex);
    state().shareTargetPresent = present;
}

void waitUntilUiIdle() {
    state().ui.waitUntilIdle();
}

void stopUiThread() {
    state().ui.stop();
}

void showToast(const std::string& text, int duration) {
    std::lock_guard lock(state().mutex);
    state().toasts.push_back({text, duration});
}

std::vector<ShownToast> shownToasts() {
    std::lock_guard lock(state().mutex);
    return state().toasts;
}

std::vector<ShownToast> takeNewToasts() {
    std::lock_guard lock(state().mutex);
    return takeFrom(state().toasts, state().toastsTaken);
}

std::vector<Share> shares() {
    std::lock_guard lock(state().mutex);
    return state().shares;
}

std::vector<Share> takeNewShares() {
    std::lock_guard lock(state().mutex);
    return takeFrom(state().shares, state().sharesTaken);
}

std::vector<std::string> uiThreadErrors() {
    return state().ui.errors();
}

int openClassHandles() {
    std::lock_guard lock(state().mutex);
    return state().openClassHandles;
}

void reset() {
    detail::DesktopState& s = state();
    s.ui.stop();
    s.ui.clearErrors();
    std::lock_guard lock(s.mutex);
    s.apiLevel = kDefaultApiLevel;
    s.available = true;
    s.activityPresent = true;
    s.shareTargetPresent = true;
    s.toasts.clear();
    s.toastsTaken = 0;
    s.shares.clear();
    s.sharesTaken = 0;
}

} // namespace host
} // namespace android
