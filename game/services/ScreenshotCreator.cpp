/*
 * Captures a picture from one camera of a list and lets the list be edited by index.
 * CaptureScreenshots switches the listed cameras off, turns the chosen one on, makes sure the
 * folder exists, builds a time-stamped path and asks the engine for the capture. The chosen camera
 * stays active afterwards, and the others stay off.
 */
#include "game/services/ScreenshotCreator.h"

#include "engine/io/Device.h"
#include "engine/io/Log.h"
#include "engine/reflect/Reflect.h"

#include <filesystem>
#include <stdexcept>

namespace hauler::services {

std::string ScreenshotCreator::screenshotFolder() {
    return std::filesystem::current_path().string() + "/Screenshots/";
}

std::string ScreenshotCreator::screenshotPath(const CameraObject& e) const {
    const eng::LocalDateTime t = eng::LocalClock::now();
    std::string path = screenshotFolder();
    if (!screenshotName.empty()) {
        path += screenshotName + "_";
    }
    path += e.cam->name() + "_";
    // Parts are not padded with zeros: 7 March 2024, 09:05:02 ends the name with
    // "2024_3_7_9_5_2.png".
    for (int part : {t.year, t.month, t.day, t.hour, t.minute}) {
        path += std::to_string(part) + "_";
    }
    return path + std::to_string(t.second) + ".png";
}

CameraObject& ScreenshotCreator::entry(int id) {
    // The negative test comes first, as the cast would turn -1 into a huge unsigned number.
    if (id < 0 || static_cast<std::size_t>(id) >= cameraList.size()) {
        throw std::out_of_range("camera entry " + std::to_string(id) +
                                " is outside the camera list of " +
                                std::to_string(cameraList.size()) + " entries");
    }
    return cameraList[static_cast<std::size_t>(id)];
}

void ScreenshotCreator::CaptureScreenshots(int id) {
    // Entries still waiting for a camera (CreateNewCamera) have nothing to switch off.
    for (CameraObject& e : cameraList) {
        if (e.cam) {
            e.cam->setActive(false);
        }
    }
    CameraObject& chosen = entry(id);
    chosen.cam->setActive(true);

    const std::string folder = screenshotFolder();
    if (!std::filesystem::exists(folder)) {
        std::filesystem::create_directories(folder);
    }
    const std::string path = screenshotPath(chosen);
    eng::Log::info("New screenshot: " + path);
    eng::Screen::captureScreenshot(path, superSize);
}

void ScreenshotCreator::CreateNewCamera() {
    cameraList.push_back(CameraObject{});
}

void ScreenshotCreator::DeleteCamera(int id) {
    // Called only for its range check, since erasing at an invalid position is undefined
    // behaviour.
    entry(id);
    // Later entries move down by one: after entry 1 is deleted, the former entry 2 answers to id
    // 1.
    cameraList.erase(cameraList.begin() + id);
}

void ScreenshotCreator::registerType(eng::TypeRegistry& r) {
    r.component<ScreenshotCreator>("ScreenshotCreator")
        .field("superSize", &ScreenshotCreator::superSize)
        .field("screenshotName", &ScreenshotCreator::screenshotName)
        .field("cameraList", &ScreenshotCreator::cameraList)
        .op("CaptureScreenshots", &ScreenshotCreator::CaptureScreenshots)
        .op("CreateNewCamera", &ScreenshotCreator::CreateNewCamera)
        .op("DeleteCamera", &ScreenshotCreator::DeleteCamera);
}

} // namespace hauler::services
