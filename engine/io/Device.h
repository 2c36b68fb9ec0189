// Application, screen, quality, device and clock services. Everything here has
// a desktop default and can be overridden by scripts (and by tests).
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace eng {

enum class NetworkReachability { NotReachable, CarrierData, LocalAreaNetwork };

struct LocalDateTime {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

class DeviceServices {
public:
    DeviceServices();

    // --- application ---
    int targetFrameRate = -1;
    bool isEditor = false;         // running on the development host rather than a device
    bool handUrlsToSystem = false; // the window frontend sets this; headless only records
    void openUrl(const std::string& url);
    const std::vector<std::string>& openedUrls() const { return urls_; }
    // The addresses handed to the desktop since the last call that nothing could open (no
    // opener program, or it found no browser); the window tells the player. Never blocks.
    std::vector<std::string> takeUnopenedUrls();
    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // --- application state: the window reports losing focus or being minimised as going to
    // the background; listeners (the ad network's app-state notifier, pause hooks) hear each
    // change, once ---
    void setInBackground(bool background);
    bool inBackground() const { return background_; }
    // Returns an id for removeAppStateListener.
    int addAppStateListener(std::function<void(bool background)> listener);
    void removeAppStateListener(int id);

    // --- network: a default route counts as a local area network unless overridden ---
    NetworkReachability reachability() const;
    void overrideReachability(std::optional<NetworkReachability> r) { reachability_ = r; }

    // --- screen ---
    int screenWidth = 1920;
    int screenHeight = 1080;
    float dpi = 160;
    bool fullScreen = true;
    int sleepTimeout = -2; // system setting
    void setResolution(int width, int height, bool full);
    int resolutionChanges() const { return resolutionChanges_; }

    // --- quality settings ---
    float resolutionScalingFixedDpiFactor = 1.0f;
    int pixelLightCount = 4;

    // --- device ---
    std::string deviceModel = "Linux Desktop";
    int apiLevel = 30; // the platform API level the device reports
    int systemMemoryMb = 8192;

    // --- local date and time: the system's, or a set one that runs on with real time ---
    void setLocalTime(const LocalDateTime& t, double realNow);
    void advanceLocalTime(double seconds) { localOffset_ += seconds; }
    // Seconds since 1970 of the local wall clock (as if it were UTC).
    double localEpochSeconds(double realNow) const;
    LocalDateTime localNow(double realNow) const;

    // --- screen capture: the window frontend installs one; headless has no frame ---
    std::function<bool(const std::string& path, int superSize)> captureHook;
    // Writes the last finished frame at once (the `screenshot` scenario command); the window
    // frontend installs it once it has drawn a frame.
    std::function<bool(const std::string& path)> frameSaveHook;
    // Puts a press and release of the primary mouse button at a drawable point (pixels, origin
    // top-left) into the window's event queue (the `click` scenario command); the window
    // frontend installs it with frameSaveHook.
    std::function<void(float x, float y)> clickHook;
    // Puts one action of the primary mouse button at a drawable point into the window's
    // event queue (the `mouse` scenario commands): the button goes down there, the mouse
    // moves there (dragging while the button is down), the button comes up there.
    enum class MouseAction { Press, Move, Release };
    std::function<void(MouseAction action, float x, float y)> mouseHook;
    // Puts a key going down or up (SDL's key names: "Up", "Return", "Tab", "W") into the
    // window's event queue (the `keyboard` scenario commands): the game and the interface
    // get it as a player's key; false for a name SDL does not know. The window frontend
    // installs it with frameSaveHook.
    std::function<bool(bool down, const std::string& key)> keyHook;
    // The path of the interface element the keyboard's focus is on, empty with none (the
    // `expect focus` check); the window's interface installs it.
    std::function<std::string()> focusHook;

private:
    std::vector<std::string> urls_;
    std::vector<std::pair<int, std::string>> opening_; // opener process id, its address
    std::vector<std::string> unopened_;
    bool quitRequested_ = false;
    bool background_ = false;
    int nextListener_ = 0;
    std::vector<std::pair<int, std::function<void(bool)>>> appStateListeners_;
    std::optional<NetworkReachability> reachability_;
    static constexpr std::chrono::seconds kRouteCheckInterval{2};
    mutable bool hostChecked_ = false;
    mutable std::chrono::steady_clock::time_point hostCheckedAt_;
    mutable NetworkReachability hostReachability_ = NetworkReachability::NotReachable;
    int resolutionChanges_ = 0;
    std::optional<double> localBase_; // set local time, as epoch seconds
    double localBaseReal_ = 0;
    double localOffset_ = 0;
};

LocalDateTime toLocalDateTime(double epochSeconds);
double fromLocalDateTime(const LocalDateTime& t);
// Parses "YYYY-MM-DD HH:MM:SS"; nullopt when malformed.
std::optional<LocalDateTime> parseLocalDateTime(const std::string& text);

// --- facades for component code over the current engine ---
namespace Application {
int targetFrameRate();
void setTargetFrameRate(int fps);
void openUrl(const std::string& url);
void quit();
bool isEditor();
NetworkReachability internetReachability();
} // namespace Application

namespace Screen {
int width();
int height();
float dpi();
void setResolution(int width, int height, bool fullScreen);
int sleepTimeout();
void setSleepTimeout(int timeout);
constexpr int kNeverSleep = -1;
// Writes a screenshot; false (with a logged reason) when there is no frame to capture.
bool captureScreenshot(const std::string& path, int superSize = 1);
} // namespace Screen

namespace QualitySettings {
float resolutionScalingFixedDpiFactor();
void setResolutionScalingFixedDpiFactor(float f);
int pixelLightCount();
void setPixelLightCount(int n);
} // namespace QualitySettings

namespace SystemInfo {
std::string deviceModel();
int systemMemorySize();
} // namespace SystemInfo

namespace LocalClock {
LocalDateTime now();
double epochSeconds();
} // namespace LocalClock

} // namespace eng
