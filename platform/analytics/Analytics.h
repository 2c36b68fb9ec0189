#pragma once
// The analytics service: the start-up dependency check, the default app instance, the
// collection switch and named events.
//
// Backend: local only. Events go, one JSON object a line, to <data directory>/analytics.jsonl
// (kEventLogFile); nothing leaves the machine. The check's result is a host setting
// (Service::setDependencyStatus). Crash reporting is in CrashReporting.h.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace eng {
class RunState;
}

namespace analytics {

inline constexpr std::string_view kEventLogFile = "analytics.jsonl";
// Written by the service itself when collection is first switched on in a run.
inline constexpr std::string_view kSessionStartEvent = "session_start";

enum class DependencyStatus {
    Available,
    Missing,        // the service is not installed on the device
    Disabled,       // installed but switched off
    UpdateRequired, // too old, and the check could not update it
};

// "Available", "Missing", "Disabled", "UpdateRequired".
std::string_view toString(DependencyStatus status);

// Misuse of the service, such as reading the app instance before a successful check.
class ServiceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct App {
    std::string name;
    std::filesystem::path dataDirectory;
};

struct Parameter {
    std::string name;
    std::variant<std::int64_t, double, std::string> value;
};

// The service of one run. The run owns it (service(run) below), so two runs in one process
// never share a setting, a check or a session; a test may make its own. Every member is thread
// safe. Its worker threads hold the service they were started by, and the service waits for
// them when the run ends (endOfRun) and when it goes.
class Service {
public:
    Service();
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;
    ~Service();

    // Checks (and on a device would repair) what the service needs. Returns at once;
    // `onComplete` runs later on a worker thread of the service, with the result. It must not
    // throw.
    void checkAndFixDependenciesAsync(std::function<void(DependencyStatus)> onComplete);

    // The default app instance. Throws ServiceError unless the last completed dependency check
    // reported Available.
    App defaultApp() const;

    // Off at start. Switching it on the first time writes kSessionStartEvent.
    void setAnalyticsCollectionEnabled(bool enabled);
    bool analyticsCollectionEnabled() const;

    // Crash reporting (CrashReporting.h) into this service's data directory; switched off
    // again when this run ends. The reporter itself is the process's: the last run to switch
    // it wins.
    void setReportUncaughtExceptionsAsFatal(bool enabled);

    // Appends {"time": ISO-8601 UTC, "event": name, "params": {name: value, ...}} to the event
    // log. Returns false, writing nothing, when collection is off, the name is empty, no data
    // directory is set or the file cannot be written.
    bool logEvent(std::string_view name, const std::vector<Parameter>& parameters = {});

    // --- what the desktop host (the runner, the scenario interpreter, tests) decides ----------

    // Where the event log and crash reports go (the game's data directory). Empty: nowhere.
    void setDataDirectory(std::filesystem::path directory);
    std::filesystem::path dataDirectory() const;

    // What the next dependency checks report (`analytics available|unavailable`). Default
    // Available.
    void setDependencyStatus(DependencyStatus status);

    // While held, dependency checks that are asked for do not start: they wait until the hold
    // is released, and then run on their worker threads as usual. Lets a test or script look
    // at the moment between a check's start and its completion.
    void holdChecks(bool hold);

    // Blocks until every dependency check started so far has run its completion (and any
    // check that a completion started). Not from inside a completion.
    void waitUntilIdle();

    // The run ends (eng::RunState calls it before the game's objects go, since completions may
    // refer to them): releases held checks, waits for every check and switches crash reporting
    // off if this service switched it on.
    void endOfRun();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The run's service, made with the run's first use.
Service& service(eng::RunState& run);

} // namespace analytics
