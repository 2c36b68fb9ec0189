#pragma once
// Crash reporting: once switched on, an uncaught exception (std::terminate) or a fatal signal
// (SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS) writes a report to
// <data directory>/crashes/crash-YYYYMMDDTHHMMSSZ-PID.txt (UTC), or to stderr when no data
// directory is set, and the process then dies as it would have: the previous terminate handler
// and signal dispositions take over.
//
// Report: a title line, then "reason: ...", "time: YYYY-MM-DDTHH:MM:SSZ", "unix time: N",
// "pid: N", and "backtrace:" followed by one frame a line. Only the first fatal event of a run is
// reported. The signal handler uses async-signal-safe calls only (the path is formatted when
// reporting is switched on or the data directory changes). Stack overflows are reported on
// every thread that has an alternate signal stack (eng::installSignalStack): the engine's
// thread, every thread the game starts, and the thread that switches reporting on.

#include <string_view>

namespace analytics::crash {

inline constexpr std::string_view kCrashDirectory = "crashes";

// On: installs the handlers. Off: restores the previous ones.
void setReportUncaughtExceptionsAsFatal(bool enabled);
bool reportUncaughtExceptionsAsFatal();

} // namespace analytics::crash
