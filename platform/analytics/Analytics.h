#pragma once
// The analytics service: the start-up dependency check, the default app instance, the
// collection switch and named events.
//
// Backend: local only. Events go, one JSON object a line, to <data directory>/analytics.jsonl
// (kEventLogFile); nothing leaves the machine. The check's result is a host setting
// (host::setDependencyStatus). Crash reporting is in CrashReporting.h, the host's settings in
// Host.h. Every function is thread safe.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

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

// Checks (and on a device would repair) what the service needs. Returns at once; `onComplete`
// runs later on a worker thread of the service, with the result. It must not throw.
void checkAndFixDependenciesAsync(std::function<void(DependencyStatus)> onComplete);

struct App {
    std::string name;
    std::filesystem::path dataDirectory;
};

// The default app instance. Throws ServiceError unless the last completed dependency check
// reported Available.
App defaultApp();

// Off at start. Switching it on the first time writes kSessionStartEvent.
void setAnalyticsCollectionEnabled(bool enabled);
bool analyticsCollectionEnabled();

struct Parameter {
    std::string name;
    std::variant<std::int64_t, double, std::string> value;
};

// Appends {"time": ISO-8601 UTC, "event": name, "params": {name: value, ...}} to the event log.
// Returns false, writing nothing, when collection is off, the name is empty, no data directory
// is set or the file cannot be written.
bool logEvent(std::string_view name, const std::vector<Parameter>& parameters = {});

} // namespace analytics
