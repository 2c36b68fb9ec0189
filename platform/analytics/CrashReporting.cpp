/*
 * Turns a fatal signal or an uncaught exception into a text report with reason, time, pid and
 * backtrace. Installing prepares what a signal handler may not do itself: the path prefix, the
 * first backtrace call and the alternate stack. Both handlers claim gReported, build a one-line
 * reason and call writeReport, then pass control to whatever was installed before them. The state
 * is global to the process; gMutex serialises installing, removing and directory changes, while
 * the handlers take no lock.
 */
#include "platform/analytics/CrashReporting.h"

#include "engine/compat/Backtrace.h"
#include "engine/compat/CxxAbi.h"
#include "engine/core/SignalStack.h"
#include "platform/analytics/CrashDirectory.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <typeinfo>
#include <unistd.h>

namespace analytics {
namespace {

struct FatalSignal {
    int number;
    const char* name;
};
// The position in this table is also the index into gPreviousActions, which is how the handler
// finds the disposition to put back.
constexpr FatalSignal kFatalSignals[] = {
    {SIGSEGV, "SIGSEGV"}, {SIGABRT, "SIGABRT"}, {SIGFPE, "SIGFPE"},
    {SIGILL, "SIGILL"},   {SIGBUS, "SIGBUS"},
};
constexpr std::size_t kSignalCount = std::size(kFatalSignals);
constexpr int kMaxFrames = 64;

// Guarded by gMutex outside the handlers; the handlers only read.
std::mutex gMutex;
bool gInstalled = false;
std::filesystem::path gDataDirectory;
struct sigaction gPreviousActions[kSignalCount];
std::terminate_handler gPreviousTerminate = nullptr;
// "<data directory>/crashes/crash-", formatted ahead so the handler need not allocate. Empty
// means no data directory: the report goes to stderr.
char gPathPrefix[4096];
std::atomic<std::size_t> gPathPrefixLength{0};
// Set by the first fatal event; later ones (the abort after a terminate report) write nothing.
std::atomic<bool> gReported{false};

// --- async-signal-safe helpers: fixed buffers, write(2), no allocation ---------------------

class Buffer {
public:
    void add(const char* text) { add(text, std::strlen(text)); }
    // Text that does not fit is cut off, keeping one byte for the terminator that open needs. The
    // array has room for the longest prefix, 4095 bytes, plus time, pid and extension.
    void add(const char* text, std::size_t length) {
        for (std::size_t i = 0; i < length && size_ + 1 < sizeof data_; ++i) {
            data_[size_++] = text[i];
        }
        data_[size_] = '\0';
    }
    void addChar(char c) { add(&c, 1); }
    // Digits are collected lowest first and added in reverse after the padding: 7 with minDigits 2
    // gives count 1, one '0', then "07". The do loop makes 0 print as a digit.
    void addDecimal(std::uint64_t value, int minDigits = 1) {
        char digits[24];
        int count = 0;
        do {
            digits[count++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0 && count < 24);
        for (int pad = count; pad < minDigits; ++pad) {
            addChar('0');
        }
        while (count > 0) {
            addChar(digits[--count]);
        }
    }
    void addHex(std::uintptr_t value) {
        add("0x");
        char digits[2 * sizeof value];
        int count = 0;
        do {
            digits[count++] = "0123456789abcdef"[value & 0xf];
            value >>= 4;
        } while (value != 0);
        while (count > 0) {
            addChar(digits[--count]);
        }
    }
    const char* data() const { return data_; }
    std::size_t size() const { return size_; }

private:
    char data_[4352] = {};
    std::size_t size_ = 0;
};

// Retries an interrupted call and carries on after a partial write; another error drops the rest
// silently.
void writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

struct CivilTime {
    std::int64_t year;
    unsigned month, day, hour, minute, second;
};

// Days since 1970-01-01 to a proleptic Gregorian date, by integer arithmetic only.
CivilTime civilFromUnix(std::int64_t seconds) {
    std::int64_t days = seconds / 86400;
    std::int64_t rest = seconds % 86400;
    // Division rounds toward zero, so a time before 1970 borrows a day: -1 becomes day -1 with
    // 86399 seconds left, which is 23:59:59.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    // Counts days from 1 March of year 0, so that the leap day comes last in its year and in each
    // 400-year era of 146097 days. Day 11016 becomes 730484: era 4, dayOfEra 146096, yearOfEra
    // 399, dayOfYear 365.
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    const std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Months count from March as 0, and five months from March have 153 days. dayOfYear 365 gives
    // monthIndex 11, day 365 - 337 + 1 = 29 and month 2. January and February belong to the next
    // calendar year, hence the added 1: 399 + 1600 + 1 = 2000, so 29 February 2000.
    const std::int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    const auto day = static_cast<unsigned>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    const auto month = static_cast<unsigned>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    const std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    return {year,
            month,
            day,
            static_cast<unsigned>(rest / 3600),
            static_cast<unsigned>(rest % 3600 / 60),
            static_cast<unsigned>(rest % 60)};
}

void addCompactTime(Buffer& out, const CivilTime& t) {
    out.addDecimal(static_cast<std::uint64_t>(t.year), 4);
    out.addDecimal(t.month, 2);
    out.addDecimal(t.day, 2);
    out.addChar('T');
    out.addDecimal(t.hour, 2);
    out.addDecimal(t.minute, 2);
    out.addDecimal(t.second, 2);
    out.addChar('Z');
}

void addIsoTime(Buffer& out, const CivilTime& t) {
    out.addDecimal(static_cast<std::uint64_t>(t.year), 4);
    out.addChar('-');
    out.addDecimal(t.month, 2);
    out.addChar('-');
    out.addDecimal(t.day, 2);
    out.addChar('T');
    out.addDecimal(t.hour, 2);
    out.addChar(':');
    out.addDecimal(t.minute, 2);
    out.addChar(':');
    out.addDecimal(t.second, 2);
    out.addChar('Z');
}

// Writes the report; async-signal-safe. `reason` is one line.
void writeReport(const char* reason, std::size_t reasonLength) {
    const std::int64_t seconds = ::time(nullptr);
    const CivilTime time = civilFromUnix(seconds);
    const auto pid = static_cast<std::uint64_t>(::getpid());

    // stderr stays the target when there is no prefix or the file cannot be opened.
    int fd = STDERR_FILENO;
    Buffer path;
    const std::size_t prefixLength = gPathPrefixLength.load();
    if (prefixLength > 0) {
        path.add(gPathPrefix, prefixLength);
        addCompactTime(path, time);
        path.addChar('-');
        path.addDecimal(pid);
        path.add(".txt");
        const int file = ::open(path.data(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (file >= 0) {
            fd = file;
        }
    }

    Buffer head;
    head.add("Hauler crash report\nreason: ");
    head.add(reason, reasonLength);
    head.add("\ntime: ");
    addIsoTime(head, time);
    head.add("\nunix time: ");
    head.addDecimal(static_cast<std::uint64_t>(seconds));
    head.add("\npid: ");
    head.addDecimal(pid);
    head.add("\nbacktrace:\n");
    writeAll(fd, head.data(), head.size());
    void* frames[kMaxFrames];
    const int frameCount = ::backtrace(frames, kMaxFrames);
    ::backtrace_symbols_fd(frames, frameCount, fd);

    if (fd != STDERR_FILENO) {
        ::close(fd);
        Buffer notice;
        notice.add("crash report written to ");
        notice.add(path.data(), path.size());
        notice.addChar('\n');
        writeAll(STDERR_FILENO, notice.data(), notice.size());
    }
}

void onFatalSignal(int number, siginfo_t* info, void*) {
    // Installed for kFatalSignals only, so the number is always found.
    std::size_t index = 0;
    while (kFatalSignals[index].number != number) {
        ++index;
    }
    // The exchange lets one event through, whichever thread or handler comes first. Later ones
    // skip the report and go straight to the previous disposition.
    if (!gReported.exchange(true)) {
        Buffer reason;
        reason.add("fatal signal ");
        reason.add(kFatalSignals[index].name);
        reason.add(" (");
        reason.addDecimal(static_cast<std::uint64_t>(number));
        reason.addChar(')');
        // si_code is positive when the kernel raised the signal; for one sent by kill or raise,
        // si_addr holds no fault address. On Linux a null read gives "fatal signal SIGSEGV (11) at
        // address 0x0".
        if (info != nullptr && info->si_code > 0 && number != SIGABRT) {
            reason.add(" at address ");
            reason.addHex(reinterpret_cast<std::uintptr_t>(info->si_addr));
        }
        writeReport(reason.data(), reason.size());
    }
    // Hand over to whoever had the signal before (the default: die by it). A raised signal is
    // delivered again once this handler returns; a fault re-executes and faults again.
    ::sigaction(number, &gPreviousActions[index], nullptr);
    ::raise(number);
}

// --- terminate: an ordinary context, so it may allocate -------------------------------------

std::string demangle(const char* name) {
    // __cxa_demangle returns malloc memory, hence std::free as the deleter. A name it cannot parse
    // is returned as it stands.
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> readable(
        abi::__cxa_demangle(name, nullptr, nullptr, &status), &std::free);
    return status == 0 && readable ? std::string(readable.get()) : std::string(name);
}

std::string describeTermination() {
    const std::exception_ptr current = std::current_exception();
    if (!current) {
        return "std::terminate called without an active exception";
    }
    std::string description = "uncaught exception ";
    // An exception_ptr gives access to its object only by rethrowing it. Something not derived
    // from std::exception has no what() to rely on, so only its type is named.
    try {
        std::rethrow_exception(current);
    } catch (const std::exception& e) {
        description += demangle(typeid(e).name()) + ": " + e.what();
    } catch (...) {
        const std::type_info* type = eng::compat::currentExceptionType();
        description += type != nullptr ? demangle(type->name()) : std::string("of unknown type");
    }
    // what() may contain line breaks, which would split the one-line reason.
    for (char& c : description) {
        if (c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    return description;
}

[[noreturn]] void onTerminate() {
    if (!gReported.exchange(true)) {
        const std::string reason = describeTermination();
        writeReport(reason.data(), reason.size());
    }
    // The default handler ends in abort. That raises SIGABRT, and onFatalSignal then finds
    // gReported set, writes nothing and lets the process die. The abort below covers a null
    // handler or one that returns.
    if (gPreviousTerminate != nullptr) {
        gPreviousTerminate();
    }
    std::abort();
}

// --- switching on and off -------------------------------------------------------------------

// Caller holds gMutex.
void formatPathPrefixLocked() {
    // Zero while gPathPrefix is rewritten and the real length only afterwards, so a handler that
    // runs in between uses stderr instead of a half-written path. A prefix too long for the array
    // also leaves it at 0.
    gPathPrefixLength.store(0);
    if (gDataDirectory.empty()) {
        return;
    }
    const std::filesystem::path directory = gDataDirectory / crash::kCrashDirectory;
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    const std::string prefix = (directory / "crash-").string();
    if (prefix.size() + 1 > sizeof gPathPrefix) {
        return;
    }
    std::memcpy(gPathPrefix, prefix.c_str(), prefix.size() + 1);
    gPathPrefixLength.store(prefix.size());
}

// Caller holds gMutex.
void installLocked() {
    formatPathPrefixLocked();
    // backtrace() loads its unwinder on first use, which allocates: do that now, not in a handler.
    void* frames[1];
    ::backtrace(frames, 1);
    eng::installSignalStack();

    struct sigaction action {};
    action.sa_sigaction = &onFatalSignal;
    // SA_SIGINFO delivers the siginfo_t that the address is read from. SA_ONSTACK runs the handler
    // on the alternate stack; after a stack overflow the normal one has no room for it.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < kSignalCount; ++i) {
        ::sigaction(kFatalSignals[i].number, &action, &gPreviousActions[i]);
    }
    gPreviousTerminate = std::set_terminate(&onTerminate);
    gInstalled = true;
}

// Caller holds gMutex.
void uninstallLocked() {
    for (std::size_t i = 0; i < kSignalCount; ++i) {
        ::sigaction(kFatalSignals[i].number, &gPreviousActions[i], nullptr);
    }
    std::set_terminate(gPreviousTerminate);
    gPreviousTerminate = nullptr;
    gInstalled = false;
}

} // namespace

namespace detail {

void crashDataDirectoryChanged(const std::filesystem::path& directory) {
    std::lock_guard lock(gMutex);
    gDataDirectory = directory;
    // While reporting is off the directory is only remembered and no folder is made; installLocked
    // formats the prefix from it later.
    if (gInstalled) {
        formatPathPrefixLocked();
    }
}

} // namespace detail

namespace crash {

void setReportUncaughtExceptionsAsFatal(bool enabled) {
    std::lock_guard lock(gMutex);
    // Installing twice would save onFatalSignal as its own predecessor, and handing over would
    // lead back to it for ever. The gInstalled test prevents that, and keeps uninstallLocked from
    // restoring actions that were not saved.
    if (enabled && !gInstalled) {
        installLocked();
    } else if (!enabled && gInstalled) {
        uninstallLocked();
    }
}

bool reportUncaughtExceptionsAsFatal() {
    std::lock_guard lock(gMutex);
    return gInstalled;
}

} // namespace crash
} // namespace analytics
