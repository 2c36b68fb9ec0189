/*
 * Keeps one run's analytics settings, writes events as JSON lines to a local file and runs
 * dependency checks on worker threads. Settings and event writes go through State under its mutex;
 * the list of threads and held checks has a lock of its own. A check copies the configured status
 * into lastCheck, which defaultApp later requires to be Available. Crash reporting is passed on to
 * the process-wide reporter along with the data directory. Ending the run starts held checks,
 * joins the workers and then undoes the crash reporting.
 */
#include "platform/analytics/Analytics.h"

#include "engine/core/RunState.h"
#include "engine/core/SignalStack.h"
#include "engine/io/DataFiles.h"
#include "engine/io/Log.h"
#include "platform/analytics/CrashDirectory.h"
#include "platform/analytics/CrashReporting.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>

namespace analytics {

// mutex guards the fields from status to writeFailureSaid, workersMutex the thread list and the
// held checks. Neither is taken while the other is held, so the two need no order between them.
struct Service::State {
    std::mutex mutex;
    DependencyStatus status = DependencyStatus::Available;
    // Empty until a check has run. An empty optional compares unequal to Available, so defaultApp
    // throws before the first check as well as after a failed one.
    std::optional<DependencyStatus> lastCheck;
    bool collecting = false;
    bool sessionStarted = false;
    // Crash reporting was switched on through this service.
    bool reportsCrashes = false;
    std::filesystem::path dataDirectory;
    // The event log could not be written last time; said once until a write succeeds.
    bool writeFailureSaid = false;

    std::mutex workersMutex;
    std::vector<std::thread> workers;
    // While held, checks wait here instead of starting (guarded by workersMutex).
    bool holding = false;
    std::vector<std::function<void()>> heldChecks;

    // The service whose dependency check this thread runs, if any.
    static thread_local const State* workerOf;

    void joinWorkers();
    // Caller holds mutex.
    bool appendEventLocked(std::string_view name, const std::vector<Parameter>& parameters);
};

thread_local const Service::State* Service::State::workerOf = nullptr;

namespace {

// Seconds and milliseconds come from one reading of the clock, so they belong together. At 1007 ms
// after the epoch strftime gives 1970-01-01T00:00:01, and 1007 % 1000 = 7 is padded to three
// digits: 1970-01-01T00:00:01.007Z.
std::string utcTimestamp() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    char withMillis[40];
    std::snprintf(withMillis, sizeof withMillis, "%s.%03dZ", text, static_cast<int>(millis));
    return withMillis;
}

} // namespace

bool Service::State::appendEventLocked(std::string_view name,
                                       const std::vector<Parameter>& parameters) {
    State& s = *this;
    if (!s.collecting || name.empty() || s.dataDirectory.empty()) {
        return false;
    }
    nlohmann::ordered_json line;
    line["time"] = utcTimestamp();
    line["event"] = std::string(name);
    // Starts as an object so that an event without parameters gets {} and not null. Where two
    // parameters share a name, the later value replaces the earlier.
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    for (const Parameter& parameter : parameters) {
        std::visit([&](const auto& value) { params[parameter.name] = value; }, parameter.value);
    }
    line["params"] = std::move(params);

    // The error is not looked at here: without the directory, opening the file below fails and is
    // handled there.
    std::error_code error;
    std::filesystem::create_directories(s.dataDirectory, error);
    // Names are the game's text; a stray invalid UTF-8 byte must not lose the event.
    const std::string text =
        line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + '\n';
    const std::filesystem::path file = s.dataDirectory / kEventLogFile;
    std::string whyNot;
    const int fd = eng::openRegularForAppend(file, whyNot);
    bool written = fd >= 0;
    if (written) {
        // Text and newline go out in one write, and anything less than the full size counts as a
        // failure. errno is turned into text before close can change it.
        const ssize_t n = ::write(fd, text.data(), text.size());
        written = n == static_cast<ssize_t>(text.size());
        if (!written) {
            whyNot = n < 0 ? std::string(std::strerror(errno)) : std::string("a short write");
        }
        ::close(fd);
    }
    if (!written && !s.writeFailureSaid) {
        s.writeFailureSaid = true;
        eng::Log::error("analytics: cannot write the event log '" + file.string() + "' (" + whyNot +
                        "); events are dropped until it can be written");
    } else if (written) {
        s.writeFailureSaid = false;
    }
    return written;
}

void Service::State::joinWorkers() {
    // A worker joining the list it is on would wait for itself.
    if (workerOf == this) {
        throw std::logic_error(
            "analytics: waiting for the dependency checks from inside a check's completion");
    }
    // A completion may start another check, so keep going until none is left.
    for (;;) {
        // Swapping the list out lets the joins run without workersMutex. A completion that starts
        // another check needs that lock, and would otherwise block while this thread waits for it.
        std::vector<std::thread> finishing;
        {
            std::lock_guard lock(workersMutex);
            finishing.swap(workers);
        }
        if (finishing.empty()) {
            return;
        }
        for (std::thread& worker : finishing) {
            worker.join();
        }
    }
}

std::string_view toString(DependencyStatus status) {
    switch (status) {
    case DependencyStatus::Available:
        return "Available";
    case DependencyStatus::Missing:
        return "Missing";
    case DependencyStatus::Disabled:
        return "Disabled";
    case DependencyStatus::UpdateRequired:
        return "UpdateRequired";
    }
    return "Unknown";
}

Service::Service() : state_(std::make_unique<State>()) {}

Service::~Service() {
    endOfRun();
}

void Service::checkAndFixDependenciesAsync(std::function<void(DependencyStatus)> onComplete) {
    State& s = *state_;
    std::lock_guard lock(s.workersMutex);
    // The worker holds this run's state, which waits for it before it goes.
    auto check = [&s, complete = std::move(onComplete)] {
        eng::installSignalStack();
        State::workerOf = &s;
        DependencyStatus result;
        {
            std::lock_guard stateLock(s.mutex);
            result = s.status;
            s.lastCheck = result;
        }
        // Runs after stateLock is released, so a completion may call defaultApp or logEvent, which
        // take the same non-recursive mutex.
        if (complete) {
            complete(result);
        }
    };
    if (s.holding) {
        s.heldChecks.push_back(std::move(check));
    } else {
        s.workers.emplace_back(std::move(check));
    }
}

App Service::defaultApp() const {
    std::lock_guard lock(state_->mutex);
    if (state_->lastCheck != DependencyStatus::Available) {
        throw ServiceError("analytics: the default app needs a dependency check that reported "
                           "Available first");
    }
    return App{"default", state_->dataDirectory};
}

void Service::setAnalyticsCollectionEnabled(bool enabled) {
    State& s = *state_;
    std::lock_guard lock(s.mutex);
    // Set before the session event, since appendEventLocked writes nothing while collecting is
    // false. sessionStarted stays set when collection goes off, so switching it on again adds no
    // second event.
    s.collecting = enabled;
    if (enabled && !s.sessionStarted) {
        s.sessionStarted = true;
        s.appendEventLocked(kSessionStartEvent, {});
    }
}

bool Service::analyticsCollectionEnabled() const {
    std::lock_guard lock(state_->mutex);
    return state_->collecting;
}

void Service::setReportUncaughtExceptionsAsFatal(bool enabled) {
    State& s = *state_;
    std::lock_guard lock(s.mutex);
    // The directory goes first, so that switching on formats the report path from this service's
    // directory and not from one set earlier by another run.
    detail::crashDataDirectoryChanged(s.dataDirectory);
    crash::setReportUncaughtExceptionsAsFatal(enabled);
    s.reportsCrashes = enabled;
}

bool Service::logEvent(std::string_view name, const std::vector<Parameter>& parameters) {
    std::lock_guard lock(state_->mutex);
    return state_->appendEventLocked(name, parameters);
}

void Service::setDataDirectory(std::filesystem::path directory) {
    State& s = *state_;
    std::lock_guard lock(s.mutex);
    s.dataDirectory = std::move(directory);
    detail::crashDataDirectoryChanged(s.dataDirectory);
}

std::filesystem::path Service::dataDirectory() const {
    std::lock_guard lock(state_->mutex);
    return state_->dataDirectory;
}

void Service::setDependencyStatus(DependencyStatus status) {
    std::lock_guard lock(state_->mutex);
    state_->status = status;
}

void Service::waitUntilIdle() {
    state_->joinWorkers();
}

void Service::holdChecks(bool hold) {
    State& s = *state_;
    std::lock_guard lock(s.workersMutex);
    s.holding = hold;
    if (!hold) {
        for (auto& check : s.heldChecks) {
            s.workers.emplace_back(std::move(check));
        }
        s.heldChecks.clear();
    }
}

// Order matters: joinWorkers sees only started threads, so held checks are released first, and the
// joins come before locking mutex because a check needs it to finish. Clearing reportsCrashes
// means that a second call, as from the destructor, does not switch off a reporter that another
// run has switched on since.
void Service::endOfRun() {
    holdChecks(false);
    state_->joinWorkers();
    std::lock_guard lock(state_->mutex);
    if (state_->reportsCrashes) {
        state_->reportsCrashes = false;
        crash::setReportUncaughtExceptionsAsFatal(false);
        detail::crashDataDirectoryChanged({});
    }
}

Service& service(eng::RunState& run) {
    return run.get<Service>();
}

} // namespace analytics
