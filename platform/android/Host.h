#pragma once
// The desktop side of the Android bridge: settings that the headless runner, the scenario
// interpreter and tests give the emulated device, and what the emulated platform did (toasts
// shown, shares handed to the system), for checks and for a window frontend to present.
// Every function is thread safe.

#include <map>
#include <string>
#include <vector>

namespace android {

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

namespace host {

inline constexpr int kDefaultApiLevel = 30;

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
// Runs what is queued, then joins the UI thread; a later runOnUiThread starts it again. Call
// before the game's objects go away at shutdown, since queued runnables may refer to them.
void stopUiThread();

// A toast the desktop shows itself (a frontend's own notice, such as where a screenshot
// went): recorded as the game's toasts are, so the frontend draws it and checks see it.
void showToast(const std::string& text, int duration);
// Every toast shown since the last reset, oldest first.
std::vector<ShownToast> shownToasts();
// The toasts shown since the previous call: a frontend's queue of toasts to draw.
std::vector<ShownToast> takeNewToasts();

// Every share since the last reset, oldest first; the last one is "the last share".
std::vector<Share> shares();
// The shares since the previous call: a frontend's queue (e.g. put the text on the clipboard).
std::vector<Share> takeNewShares();

// what() of each exception that escaped a runnable on the UI thread, oldest first.
std::vector<std::string> uiThreadErrors();

// Live JavaClass handles (copies included).
int openClassHandles();

// Back to a fresh device: stops the UI thread (after draining it), clears the records and
// restores every setting to its default.
void reset();

} // namespace host
} // namespace android
