#pragma once
// The desktop side of the Android bridge: the emulated device of one run. It holds the
// settings that the headless runner, the scenario interpreter and tests give the device, what
// the emulated platform did (toasts shown, shares handed to the system) for checks and for a
// window frontend to present, the stand-in classes and the UI thread. The run owns one
// (device(run) below), so two runs in one process never see each other's toasts or settings;
// a test may make its own. Every member is thread safe.

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace eng {
class RunState;
}

namespace android {

namespace detail {
struct DesktopState;
}

// A toast that ran show(): its text and duration code (0 short, 1 long, as passed to makeText).
struct ShownToast {
    std::string text;
    int duration = 0;
};

// An intent accepted by startActivity: the share sheet. Extras by key (kExtraSubject, ...).
struct Share {
    std::string action;
    std::string type;
    std::map<std::string, std::string, std::less<>> extras;
};

class Device {
public:
    static constexpr int kDefaultApiLevel = 30;

    Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;
    // Drains and joins the UI thread first, while the records and classes still exist.
    ~Device();

    // android.os.Build$VERSION.SDK_INT (`device api-level N`).
    void setApiLevel(int level);
    // false: every lookup and call through the bridge throws BridgeError, as with no Java VM.
    void setAvailable(bool available);
    // false: the player class's currentActivity is null.
    void setActivityPresent(bool present);
    // false: no installed app accepts a share, so startActivity throws BridgeError.
    void setShareTargetPresent(bool present);

    // Blocks until every runnable posted so far (and any they posted) has run. Not from the UI
    // thread. Use before reading toasts (`expect toast`).
    void waitUntilUiIdle();
    // Runs what is queued, then joins the UI thread; a later runOnUiThread starts it again.
    void stopUiThread();
    // The run ends (eng::RunState calls it before the game's objects go, since queued
    // runnables may refer to them): stops the UI thread.
    void endOfRun() { stopUiThread(); }

    // A toast the desktop shows itself (a frontend's own notice, such as where a screenshot
    // went): recorded as the game's toasts are, so the frontend draws it and checks see it.
    void showToast(const std::string& text, int duration);
    // Every toast shown in this run, oldest first.
    std::vector<ShownToast> shownToasts() const;
    // The toasts shown since the previous call: a frontend's queue of toasts to draw.
    std::vector<ShownToast> takeNewToasts();

    // Every share in this run, oldest first; the last one is "the last share".
    std::vector<Share> shares() const;
    // The shares since the previous call: a frontend's queue (e.g. put the text on the
    // clipboard).
    std::vector<Share> takeNewShares();

    // what() of each exception that escaped a runnable on the UI thread, oldest first.
    std::vector<std::string> uiThreadErrors() const;

    // Live JavaClass handles of this device (copies included).
    int openClassHandles() const;

    // The bridge's own view (Bridge.cpp, DesktopClasses.cpp).
    detail::DesktopState& state() const { return *state_; }

private:
    std::unique_ptr<detail::DesktopState> state_;
};

// The run's device, made with the run's first use.
Device& device(eng::RunState& run);

} // namespace android
