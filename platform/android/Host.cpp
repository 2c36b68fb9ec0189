/*
 * Passes settings into one DesktopState and hands its records out. Setters and readers hold the
 * state's mutex, and readers return copies that later events do not change. Calls that reach the
 * UI thread leave that mutex alone, because a queued runnable may need it to finish and waiting
 * with it held would deadlock.
 */
#include "platform/android/Host.h"

#include "engine/core/RunState.h"
#include "platform/android/DesktopState.h"

namespace android {
namespace {

// Copies the records from index taken onwards and moves the mark to the end. With 5 records and
// taken at 3 it returns the last 2 and sets taken to 5; a repeat call returns none. The caller
// holds the mutex.
template <class T> std::vector<T> takeFrom(const std::vector<T>& all, std::size_t& taken) {
    std::vector<T> fresh(all.begin() + static_cast<std::ptrdiff_t>(taken), all.end());
    taken = all.size();
    return fresh;
}

} // namespace

Device::Device() : state_(std::make_unique<detail::DesktopState>()) {}

Device::~Device() = default;

void Device::setApiLevel(int level) {
    std::lock_guard lock(state_->mutex);
    state_->apiLevel = level;
}

void Device::setAvailable(bool available) {
    std::lock_guard lock(state_->mutex);
    state_->available = available;
}

void Device::setActivityPresent(bool present) {
    std::lock_guard lock(state_->mutex);
    state_->activityPresent = present;
}

void Device::setShareTargetPresent(bool present) {
    std::lock_guard lock(state_->mutex);
    state_->shareTargetPresent = present;
}

void Device::waitUntilUiIdle() {
    state_->ui.waitUntilIdle();
}

void Device::stopUiThread() {
    state_->ui.stop();
}

void Device::showToast(const std::string& text, int duration) {
    std::lock_guard lock(state_->mutex);
    state_->toasts.push_back({text, duration});
}

std::vector<ShownToast> Device::shownToasts() const {
    std::lock_guard lock(state_->mutex);
    return state_->toasts;
}

std::vector<ShownToast> Device::takeNewToasts() {
    std::lock_guard lock(state_->mutex);
    return takeFrom(state_->toasts, state_->toastsTaken);
}

std::vector<Share> Device::shares() const {
    std::lock_guard lock(state_->mutex);
    return state_->shares;
}

std::vector<Share> Device::takeNewShares() {
    std::lock_guard lock(state_->mutex);
    return takeFrom(state_->shares, state_->sharesTaken);
}

std::vector<std::string> Device::uiThreadErrors() const {
    return state_->ui.errors();
}

int Device::openClassHandles() const {
    std::lock_guard lock(state_->mutex);
    return state_->openClassHandles;
}

Device& device(eng::RunState& run) {
    return run.get<Device>();
}

} // namespace android
