// A screenshot tool: switches between prepared cameras and saves a picture from the chosen one,
// at a multiple of the screen resolution, into <working directory>/Screenshots/ under a name
// made of the optional prefix, the camera object's name and the local date and time.
#pragma once

#include "engine/core/Component.h"
#include "game/services/CameraObject.h"

#include <string>
#include <vector>

namespace eng {
class TypeRegistry;
}

namespace hauler::services {

class ScreenshotCreator : public eng::Component {
public:
    // Registers the type, its fields and operations under its authored name.
    static void registerType(eng::TypeRegistry& r);

    // How many times larger than the screen the saved picture is.
    int superSize = 2;
    // Optional prefix of the file names.
    std::string screenshotName;
    std::vector<CameraObject> cameraList;

    // Activates camera entry `id` alone and saves a screenshot from it. An `id` outside the list
    // throws std::out_of_range, and an entry without a camera eng::DeadHandleError: both once
    // the cameras are already switched off, before anything is saved.
    void CaptureScreenshots(int id);
    // Appends an entry with no camera.
    void CreateNewCamera();
    // Removes entry `id`; an `id` outside the list throws std::out_of_range.
    void DeleteCamera(int id);

private:
    // The file a capture from `entry` writes now: the folder, then "prefix_" when there is
    // a prefix, "CAMERA_", and year_month_day_hour_minute_second of the local time, ".png".
    std::string screenshotPath(const CameraObject& entry) const;
    // <working directory>/Screenshots/
    static std::string screenshotFolder();
    CameraObject& entry(int id);
};

} // namespace hauler::services
