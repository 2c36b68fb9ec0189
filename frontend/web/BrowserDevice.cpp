/*
 * Links a browser page to the engine's device state around each frame: network, density and tilt
 * are read from the page before it, and screenshots and committed preferences are passed to the
 * page after it. The constructor wraps the window's capture hook and makes this the instance the
 * page's hidden call reaches; the destructor undoes both.
 */
#include "frontend/web/BrowserDevice.h"

#include "engine/input/Input.h"
#include "engine/io/Device.h"
#include "engine/io/PrefStore.h"

#include <emscripten.h>
#include <filesystem>

extern "C" {
// browser.js
int hauler_web_online();
double hauler_web_pixel_ratio();
int hauler_web_tilt(float* g);
void hauler_web_persist();
void hauler_web_download(const char* path);
}

namespace frontend {

namespace {
BrowserDevice* gCurrent = nullptr;
} // namespace

BrowserDevice::BrowserDevice(eng::Engine& engine) : engine_(engine) {
    auto& device = engine_.device();
    device.handUrlsToSystem = true;
    device.deviceModel = "Web Browser";
    // Commits made before this point do not trigger a write.
    commitsSynced_ = engine_.prefs().commitCount();
    // The window writes the picture; once it has, the page offers it.
    windowCapture_ = device.captureHook;
    device.captureHook = [this](const std::string& path, int superSize) {
        if (!windowCapture_ || !windowCapture_(path, superSize)) {
            return false;
        }
        captures_.push_back(path);
        return true;
    };
    engine_.addHook(this);
    gCurrent = this;
}

BrowserDevice::~BrowserDevice() {
    gCurrent = nullptr;
    engine_.removeHook(this);
    engine_.device().captureHook = windowCapture_;
}

BrowserDevice* BrowserDevice::current() {
    return gCurrent;
}

void BrowserDevice::setHidden(bool hidden) {
    engine_.device().setInBackground(hidden);
}

void BrowserDevice::beforeFrame() {
    auto& device = engine_.device();
    device.overrideReachability(hauler_web_online() != 0
                                    ? eng::NetworkReachability::LocalAreaNetwork
                                    : eng::NetworkReachability::NotReachable);
    device.dpi = static_cast<float>(96.0 * hauler_web_pixel_ratio());
    float g = 0;
    // Without a reading the sensor is left untouched, so an earlier input's tilt stands.
    if (hauler_web_tilt(&g) != 0) {
        engine_.input().setTiltSensor(true, g);
    }
}

void BrowserDevice::afterFrame() {
    std::error_code ec;
    for (const std::string& path : captures_) {
        // Paths without a file are skipped without throwing, and the list is emptied either way,
        // so each is tried once.
        if (std::filesystem::is_regular_file(path, ec)) {
            hauler_web_download(path.c_str());
        }
    }
    captures_.clear();
    const std::uint64_t commits = engine_.prefs().commitCount();
    // Several commits in one frame lead to a single write.
    if (commits != commitsSynced_) {
        commitsSynced_ = commits;
        hauler_web_persist();
    }
}

} // namespace frontend

// Called from the page's script, so it must be kept in the build although no C++ code here calls
// it. Without a live device the call does nothing.
extern "C" EMSCRIPTEN_KEEPALIVE void hauler_web_set_hidden(int hidden) {
    if (frontend::BrowserDevice* device = frontend::BrowserDevice::current()) {
        device->setHidden(hidden != 0);
    }
}
