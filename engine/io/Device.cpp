/*
 * Gives the game its links, focus changes, network state, resolution and local time from one
 * object that holds all their state. Outside the browser, an opened link starts a child process
 * whose outcome is known only later, so openUrl queues it and takeUnopenedUrls, which has to be
 * called regularly, collects the result. Local time is held as seconds of the wall clock read as
 * if it were UTC, and the free functions at the end convert between that number and calendar
 * fields.
 */
#include "engine/io/Device.h"

#include "engine/io/Log.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <utility>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#else
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;
#endif

namespace eng {

#if defined(__EMSCRIPTEN__)
namespace {
// In a browser: a new tab, which has no hold on the game's page. Under node, nothing opens.
EM_JS(void, openInNewTab, (const char* url), {
    if (typeof window != 'undefined') {
        window.open(UTF8ToString(url), '_blank', 'noopener');
    }
});
} // namespace
#endif

DeviceServices::DeviceServices() = default;

void DeviceServices::openUrl(const std::string& url) {
    // Recorded before any check, so openedUrls() also lists addresses that are refused below or
    // never handed over.
    urls_.push_back(url);
    if (!handUrlsToSystem) {
        return;
    }
    // Only web addresses go to the desktop; anything else could start a local program.
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
        Log::error("not opening \"" + url + "\": only http and https addresses are handed over");
        return;
    }
#if defined(__EMSCRIPTEN__)
    openInNewTab(url.c_str());
#else
    pid_t pid;
    // The address travels as one argument with no shell in between, so characters such as & or ;
    // in it are not interpreted.
    const char* argv[] = {"xdg-open", url.c_str(), nullptr};
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ) !=
        0) {
        Log::error("could not start xdg-open for " + url);
        unopened_.push_back(url);
        return;
    }
    opening_.emplace_back(pid, url);
#endif
}

std::vector<std::string> DeviceServices::takeUnopenedUrls() {
#if !defined(__EMSCRIPTEN__)
    for (auto it = opening_.begin(); it != opening_.end();) {
        int status = 0;
        // WNOHANG returns 0 while the child still runs, so the loop never waits. Collecting a
        // finished child here also keeps it from staying a zombie.
        const pid_t done = waitpid(it->first, &status, WNOHANG);
        if (done == 0) {
            ++it; // still at it
            continue;
        }
        if (done < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            Log::error("no web browser opened " + it->second + " (xdg-open " +
                       (done > 0 && WIFEXITED(status)
                            ? "exited with " + std::to_string(WEXITSTATUS(status))
                            : std::string("did not finish")) +
                       ")");
            unopened_.push_back(it->second);
        }
        it = opening_.erase(it);
    }
#endif
    // Hands the list over and empties it, so each failure is reported once.
    return std::exchange(unopened_, {});
}

void DeviceServices::setInBackground(bool background) {
    if (background == background_) {
        return;
    }
    // Set before the listeners run, so inBackground() already gives them the new state. A listener
    // added during the round first hears the next change.
    background_ = background;
    auto listeners = appStateListeners_; // a listener may remove itself
    for (auto& [id, listener] : listeners) {
        listener(background);
    }
}

int DeviceServices::addAppStateListener(std::function<void(bool background)> listener) {
    appStateListeners_.emplace_back(++nextListener_, std::move(listener));
    return nextListener_;
}

void DeviceServices::removeAppStateListener(int id) {
    std::erase_if(appStateListeners_, [id](const auto& l) { return l.first == id; });
}

NetworkReachability DeviceServices::reachability() const {
    if (reachability_) {
        return *reachability_;
    }
    // Components ask every frame; the routing table is read again at most every
    // kRouteCheckInterval (a file read each frame was a visible part of a frame).
    const auto now = std::chrono::steady_clock::now();
    // An override returns earlier and leaves this cached answer untouched.
    if (hostChecked_ && now - hostCheckedAt_ < kRouteCheckInterval) {
        return hostReachability_;
    }
    hostChecked_ = true;
    hostCheckedAt_ = now;
    // Stays the answer when the table cannot be opened or lists no default route.
    hostReachability_ = NetworkReachability::NotReachable;
    // A default route (destination 00000000) in the kernel's routing table.
    std::ifstream routes("/proc/net/route");
    std::string line;
    // The first line holds the column titles.
    std::getline(routes, line);
    while (std::getline(routes, line)) {
        std::istringstream in(line);
        std::string iface, dest;
        in >> iface >> dest;
        if (dest == "00000000") {
            hostReachability_ = NetworkReachability::LocalAreaNetwork;
            break;
        }
    }
    return hostReachability_;
}

void DeviceServices::setResolution(int width, int height, bool full) {
    screenWidth = width;
    screenHeight = height;
    fullScreen = full;
    ++resolutionChanges_;
}

void DeviceServices::setLocalTime(const LocalDateTime& t, double realNow) {
    localBase_ = fromLocalDateTime(t);
    localBaseReal_ = realNow;
    localOffset_ = 0;
}

double DeviceServices::localEpochSeconds(double realNow) const {
    if (localBase_) {
        // With a base of 1000 set at real time 50 and 10 seconds advanced since, real time 53
        // gives 1000 + 3 + 10 = 1013.
        return *localBase_ + (realNow - localBaseReal_) + localOffset_;
    }
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Reading local fields back as UTC adds the zone's offset: at UTC+2 the result is 7200 more
    // than the true epoch time.
    return static_cast<double>(timegm(&local)) + localOffset_;
}

LocalDateTime DeviceServices::localNow(double realNow) const {
    return toLocalDateTime(localEpochSeconds(realNow));
}

LocalDateTime toLocalDateTime(double epochSeconds) {
    std::time_t t = static_cast<std::time_t>(epochSeconds);
    // gmtime_r, not localtime_r: the zone's offset is already in the number and would otherwise
    // count twice.
    std::tm tm{};
    gmtime_r(&t, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

double fromLocalDateTime(const LocalDateTime& t) {
    std::tm tm{};
    tm.tm_year = t.year - 1900;
    tm.tm_mon = t.month - 1;
    tm.tm_mday = t.day;
    tm.tm_hour = t.hour;
    tm.tm_min = t.minute;
    tm.tm_sec = t.second;
    return static_cast<double>(timegm(&tm));
}

std::optional<LocalDateTime> parseLocalDateTime(const std::string& text) {
    LocalDateTime t;
    char tail = 0;
    // The trailing %c catches leftover text: a clean match converts six fields, while "2024-01-05
    // 07:03:09x" converts seven and is refused. Widths are upper limits, so "2024-1-5 7:3:9"
    // passes too.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &t.year, &t.month, &t.day, &t.hour,
                    &t.minute, &t.second, &tail) != 6) {
        return std::nullopt;
    }
    // %2d also accepts a sign, as in "12:-5:00", hence the lower bounds. Second 60 is let through,
    // and timegm carries it into the next minute.
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour > 23 || t.minute > 59 ||
        t.second > 60 || t.hour < 0 || t.minute < 0 || t.second < 0) {
        return std::nullopt;
    }
    return t;
}

} // namespace eng
