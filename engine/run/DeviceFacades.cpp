// The game-facing device facades (Application, Screen, QualitySettings, SystemInfo,
// LocalClock) over the current engine's device services.
#include "engine/io/Device.h"
#include "engine/io/Log.h"
#include "engine/run/Engine.h"

namespace eng {

namespace {
// Forwards device calls from game code to the DeviceServices of the current engine. The engine is
// looked up again on each call, so no reference is kept here and a call acts on whichever engine
// is current at that moment. Setters write straight into fields of that service, without range
// checks, and the matching getters read the same fields back. The clock functions go through the
// engine itself because they also need its running time.
DeviceServices& dev() {
    return Engine::current().device();
}
} // namespace

namespace Application {
int targetFrameRate() {
    return dev().targetFrameRate;
}
void setTargetFrameRate(int fps) {
    dev().targetFrameRate = fps;
}
void openUrl(const std::string& url) {
    dev().openUrl(url);
}
void quit() {
    dev().quit();
}
bool isEditor() {
    return dev().isEditor;
}
NetworkReachability internetReachability() {
    return dev().reachability();
}
} // namespace Application

namespace Screen {
int width() {
    return dev().screenWidth;
}
int height() {
    return dev().screenHeight;
}
float dpi() {
    return dev().dpi;
}
void setResolution(int width, int height, bool fullScreen) {
    dev().setResolution(width, height, fullScreen);
}
int sleepTimeout() {
    return dev().sleepTimeout;
}
void setSleepTimeout(int timeout) {
    dev().sleepTimeout = timeout;
}
// Succeeds only if a captureHook is installed; without one it logs the path and returns false.
// Otherwise the result is whatever the hook reports, and superSize reaches it unchecked.
bool captureScreenshot(const std::string& path, int superSize) {
    if (!dev().captureHook) {
        Log::error("screenshot " + path +
                   " not written: running headless, there is no frame to "
                   "capture");
        return false;
    }
    return dev().captureHook(path, superSize);
}
} // namespace Screen

namespace QualitySettings {
float resolutionScalingFixedDpiFactor() {
    return dev().resolutionScalingFixedDpiFactor;
}
void setResolutionScalingFixedDpiFactor(float f) {
    dev().resolutionScalingFixedDpiFactor = f;
}
int pixelLightCount() {
    return dev().pixelLightCount;
}
void setPixelLightCount(int n) {
    dev().pixelLightCount = n;
}
} // namespace QualitySettings

namespace SystemInfo {
std::string deviceModel() {
    return dev().deviceModel;
}
int systemMemorySize() {
    return dev().systemMemoryMb;
}
} // namespace SystemInfo

namespace LocalClock {
// The date is derived from the engine's realTime, which runFrame() advances by the unscaled delta.
// It therefore moves on once per frame and keeps going while the time scale is 0.
LocalDateTime now() {
    Engine& e = Engine::current();
    return e.device().localNow(e.clock().realTime);
}
double epochSeconds() {
    Engine& e = Engine::current();
    return e.device().localEpochSeconds(e.clock().realTime);
}
} // namespace LocalClock

} // namespace eng
