/*
 * Crashes child processes on purpose and checks the report each leaves behind. Reporting is
 * switched on inside the EXPECT_EXIT statement, so the crash and the handlers stay in the child;
 * the parent checks how the child died through diedBy() and then reads the report from disk with
 * onlyReport(). The stack overflow tests also pass the parent's directory through an environment
 * variable, because a re-executed child builds a fixture with a different path.
 */
#include "platform/analytics/CrashReporting.h"

#include "engine/run/Engine.h"
#include "platform/analytics/Analytics.h"

#include <csignal>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/mman.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's own handlers take over after the report and end the process their way.
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// Died by `signal` as it would have without the reporter (under the sanitizer: died at all).
std::function<bool(int)> diedBy(int signal) {
    // The predicate gets the raw wait status. A plain build demands death by this very signal, so
    // a handler that reported and then called exit() would fail; under the sanitizer only a clean
    // exit with code 0 is rejected.
    return [signal](int status) {
        if (kSanitized) {
            return !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        return WIFSIGNALED(status) && WTERMSIG(status) == signal;
    };
}

// Never reached in practice: 1 << 30 calls with at least 1 KiB of frame each would need 1 TiB of
// stack. Being volatile, it keeps the compiler from treating the recursion as endless.
volatile int gDepthLimit = 1 << 30;

// Uses up the stack. The volatile buffer gives each call a real frame, and adding frame[0] after
// the inner call keeps it from becoming a tail call, which would loop without growing the stack.
int recurseForever(int depth) {
    volatile char frame[1024];
    frame[0] = static_cast<char>(depth);
    if (depth > gDepthLimit) {
        return frame[0];
    }
    return recurseForever(depth + 1) + frame[0];
}

// The line break in the message is deliberate: the report must turn it into a space so that the
// reason stays on one line.
[[noreturn]] void throwRuntimeError() {
    throw std::runtime_error("cargo fell off\nthe truck");
}

// Not derived from std::exception, so there is no what() and the report has only the type to name.
struct CargoLost {};
[[noreturn]] void throwCargoLost() {
    throw CargoLost{};
}

// The exception leaves a noexcept function, so nothing (not even the test) can catch it.
void callUncaught(void (*thrower)()) noexcept {
    thrower();
}

// Holds the service whose data directory receives the reports, and the start time that bounds the
// time stamps in them.
class CrashReportingTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() /
               ("hauler-crash-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(dir_);
        service_.setDataDirectory(dir_);
        // Whole seconds, taken before any crash, as the lower bound for the time in a report.
        before_ = std::time(nullptr);
    }
    void TearDown() override {
        service_.endOfRun();
        // The switch is process-wide, so it is put back to off explicitly and no test hands it on
        // to the next.
        analytics::crash::setReportUncaughtExceptionsAsFatal(false);
        fs::remove_all(dir_);
    }

    analytics::Service& service() { return service_; }

    // Called in the child. The variable must already be set, which withoutSanitizerSignalStacks()
    // does before the child starts; without it a re-executed child would report into its own dir_,
    // where the parent does not look.
    void useTheParentsDataDirectory() {
        service().setDataDirectory(std::getenv("HAULER_CRASH_TEST_DIR"));
    }

    // Lists the entries of the crash directory in no particular order; a directory that was never
    // created gives an empty list.
    std::vector<fs::path> reports(const fs::path& dataDirectory) const {
        std::vector<fs::path> found;
        const fs::path crashes = dataDirectory / analytics::crash::kCrashDirectory;
        if (fs::is_directory(crashes)) {
            for (const auto& entry : fs::directory_iterator(crashes)) {
                found.push_back(entry.path());
            }
        }
        return found;
    }

    // The single report's text, after checking its name and its time fields.
    std::string onlyReport(const fs::path& dataDirectory) const {
        const std::vector<fs::path> found = reports(dataDirectory);
        // None and several are both failures. The empty text returned then makes the caller's own
        // search fail as well.
        if (found.size() != 1) {
            ADD_FAILURE() << found.size() << " crash reports, expected one";
            return {};
        }
        // Kept in a variable because nameMatch points into this string and is still read near the
        // end.
        const std::string name = found[0].filename().string();
        std::smatch nameMatch;
        EXPECT_TRUE(
            std::regex_match(name, nameMatch, std::regex(R"(crash-(\d{8}T\d{6}Z)-\d+\.txt)")))
            << name;

        std::ifstream file(found[0]);
        std::stringstream text;
        text << file.rdbuf();
        const std::string report = text.str();

        std::smatch unix;
        if (!std::regex_search(report, unix, std::regex(R"(\nunix time: (\d+)\n)"))) {
            ADD_FAILURE() << "no unix time in\n" << report;
            return report;
        }
        const std::time_t at = std::stoll(unix[1]);
        // The stamp has to lie between the start of the test and now, both ends included, since a
        // crash usually falls within the same second.
        EXPECT_GE(at, before_);
        EXPECT_LE(at, std::time(nullptr));
        std::tm utc{};
        gmtime_r(&at, &utc);
        char iso[32];
        char compact[32];
        // Both forms are rebuilt from the unix time, so the three stamps must agree: 1709622489
        // needs "time: 2024-03-05T07:08:09Z" in the text and 20240305T070809Z in the file name.
        std::strftime(iso, sizeof iso, "%Y-%m-%dT%H:%M:%SZ", &utc);
        std::strftime(compact, sizeof compact, "%Y%m%dT%H%M%SZ", &utc);
        EXPECT_NE(report.find(std::string("\ntime: ") + iso + "\n"), std::string::npos) << report;
        EXPECT_EQ(nameMatch[1], compact);
        EXPECT_TRUE(std::regex_search(report, std::regex(R"(\nbacktrace:\n.+\n)"))) << report;
        return report;
    }

    fs::path dir_;
    std::time_t before_ = 0;
    analytics::Service service_;
};

// A crash of the game: the report lands in the data directory, and the process still dies by
// the signal it would have died by.
TEST_F(CrashReportingTest, SegmentationFaultWritesAReport) {
    EXPECT_EXIT(
        {
            analytics::crash::setReportUncaughtExceptionsAsFatal(true);
            std::raise(SIGSEGV);
        },
        diedBy(SIGSEGV), "crash report written to");
    const std::string report = onlyReport(dir_);
    EXPECT_NE(report.find("reason: fatal signal SIGSEGV (11)"), std::string::npos) << report;
}

TEST_F(CrashReportingTest, RealFaultNamesTheAddress) {
    // A page that may not be touched: a genuine fault, also past the sanitizers' own checks.
    void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // Mapped before the child starts, so a forked child faults at the same address that the parent
    // looks for.
    ASSERT_NE(page, MAP_FAILED);
    EXPECT_EXIT(
        {
            analytics::crash::setReportUncaughtExceptionsAsFatal(true);
            *static_cast<volatile int*>(page) = 1;
        },
        diedBy(SIGSEGV), "");
    // Hex digits without a prefix; the 0x is part of the expected text. The line break after the
    // address makes sure that it matches in full and not just as a prefix.
    std::ostringstream address;
    address << std::hex << reinterpret_cast<std::uintptr_t>(page);
    const std::string report = onlyReport(dir_);
    EXPECT_NE(report.find("reason: fatal signal SIGSEGV (11) at address 0x" + address.str() + "\n"),
              std::string::npos)
        << report;
    ::munmap(page, 4096);
}

TEST_F(CrashReportingTest, EveryFatalSignalIsReported) {
    struct Case {
        int signal;
        const char* reason;
    };
    // The numbers are those of Linux on x86 and ARM. Only the SIGABRT text ends in a line break,
    // so nothing may follow its number; the others leave room for more, such as an address.
    const Case cases[] = {
        {SIGABRT, "reason: fatal signal SIGABRT (6)\n"},
        {SIGFPE, "reason: fatal signal SIGFPE (8)"},
        {SIGILL, "reason: fatal signal SIGILL (4)"},
        {SIGBUS, "reason: fatal signal SIGBUS (7)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        // Each round starts without reports, since onlyReport() fails as soon as it finds a second
        // one.
        fs::remove_all(dir_);
        EXPECT_EXIT(
            {
                analytics::crash::setReportUncaughtExceptionsAsFatal(true);
                std::raise(c.signal);
            },
            diedBy(c.signal), "");
        const std::string report = onlyReport(dir_);
        EXPECT_NE(report.find(c.reason), std::string::npos) << report;
    }
}

// Termination ends in abort(), so SIGABRT follows the exception. onlyReport() insists on a single
// file, which means that the signal must not add a report of its own after the one for the
// exception.
TEST_F(CrashReportingTest, UncaughtExceptionIsReportedOnce) {
    EXPECT_EXIT(
        {
            analytics::crash::setReportUncaughtExceptionsAsFatal(true);
            callUncaught(&throwRuntimeError);
        },
        diedBy(SIGABRT), "cargo fell off");
    const std::string report = onlyReport(dir_);
    EXPECT_NE(
        report.find("reason: uncaught exception std::runtime_error: cargo fell off the truck\n"),
        std::string::npos)
        << report;
}

TEST_F(CrashReportingTest, ExceptionOfAnotherTypeNamesItsType) {
    EXPECT_EXIT(
        {
            analytics::crash::setReportUncaughtExceptionsAsFatal(true);
            callUncaught(&throwCargoLost);
        },
        diedBy(SIGABRT), "");
    const std::string report = onlyReport(dir_);
    EXPECT_NE(report.find("reason: uncaught exception "), std::string::npos) << report;
    // The type sits in an unnamed namespace, whose spelling is up to the toolchain, so only the
    // bare name is searched for.
    EXPECT_NE(report.find("CargoLost"), std::string::npos) << report;
}

TEST_F(CrashReportingTest, TerminateWithoutAnExceptionIsReported) {
    EXPECT_EXIT(
        {
            analytics::crash::setReportUncaughtExceptionsAsFatal(true);
            std::terminate();
        },
        diedBy(SIGABRT), "");
    EXPECT_NE(onlyReport(dir_).find("reason: std::terminate called without an active exception"),
              std::string::npos);
}

// The exception leaves a completion on the worker thread. The check is started inside the child
// because a fork carries over only the calling thread, and the wait keeps the child alive until
// the worker brings it down.
TEST_F(CrashReportingTest, ThrowingOnAWorkerThreadIsReported) {
    EXPECT_EXIT(
        {
            analytics::crash::setReportUncaughtExceptionsAsFatal(true);
            service().checkAndFixDependenciesAsync(
                [](analytics::DependencyStatus) { throw std::logic_error("worker failed"); });
            service().waitUntilIdle();
        },
        diedBy(SIGABRT), "");
    EXPECT_NE(onlyReport(dir_).find("std::logic_error: worker failed"), std::string::npos);
}

// The sanitizer gives every thread a signal stack of its own, which would hide a thread left
// without one: the child runs with that switched off (a re-executed child reads the option).
// A re-executed child has a fixture of its own, so it is told where the parent looks.
void withoutSanitizerSignalStacks(const fs::path& dataDirectory) {
    if (kSanitized) {
        // The threadsafe style runs the test binary afresh for the child; a forked child would
        // keep the options that the sanitizer read when the parent started.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        // Existing options are kept and the new one goes last, where it overrides an earlier
        // setting of the same name.
        const char* options = std::getenv("ASAN_OPTIONS");
        setenv("ASAN_OPTIONS", (std::string(options ? options : "") + ":use_sigaltstack=0").c_str(),
               1);
    }
    // The child runs the test body again, with a folder of its own: only the parent says.
    if (GTEST_FLAG_GET(internal_run_death_test).empty()) {
        setenv("HAULER_CRASH_TEST_DIR", dataDirectory.c_str(), 1);
    }
}

TEST_F(CrashReportingTest, StackOverflowIsReported) {
    // Has to come before EXPECT_EXIT, as the child takes its environment and the death test style
    // from what is set at that point.
    withoutSanitizerSignalStacks(dir_);
    EXPECT_EXIT(
        {
            useTheParentsDataDirectory();
            analytics::crash::setReportUncaughtExceptionsAsFatal(true);
            recurseForever(0);
        },
        diedBy(SIGSEGV), "");
    EXPECT_NE(onlyReport(dir_).find("reason: fatal signal SIGSEGV (11)"), std::string::npos);
}

// An alternate signal stack belongs to one thread. Here a worker flips the switch and is gone
// before the overflow, so the report depends on the main thread having a signal stack without ever
// making that call itself.
TEST_F(CrashReportingTest, StackOverflowOnTheGameThreadIsReportedWhenAWorkerSwitchedItOn) {
    withoutSanitizerSignalStacks(dir_);
    EXPECT_EXIT(
        {
            useTheParentsDataDirectory();
            // As at start-up: the engine is made on the main thread, and the analytics
            // dependency check switches crash reporting on from its worker.
            eng::Engine engine(eng::EngineConfig{});
            std::thread([] { analytics::crash::setReportUncaughtExceptionsAsFatal(true); }).join();
            recurseForever(0);
        },
        diedBy(SIGSEGV), "");
    EXPECT_NE(onlyReport(dir_).find("reason: fatal signal SIGSEGV (11)"), std::string::npos);
}

// The overflow happens on the service's worker, so that thread needs a signal stack too; the main
// thread's is of no use to it.
TEST_F(CrashReportingTest, StackOverflowOnAThreadTheGameStartedIsReported) {
    withoutSanitizerSignalStacks(dir_);
    EXPECT_EXIT(
        {
            useTheParentsDataDirectory();
            analytics::crash::setReportUncaughtExceptionsAsFatal(true);
            service().checkAndFixDependenciesAsync(
                [](analytics::DependencyStatus) { recurseForever(0); });
            for (;;) {
                // Keeps the main thread out of the way until the worker's crash ends the process;
                // the loop is needed because pause() returns after a handled signal.
                pause();
            }
        },
        diedBy(SIGSEGV), "");
    EXPECT_NE(onlyReport(dir_).find("reason: fatal signal SIGSEGV (11)"), std::string::npos);
}

// The directory changes after reporting was switched on, so a path captured at that moment would
// put the report in the wrong place. The new folder does not exist beforehand either.
TEST_F(CrashReportingTest, ReportFollowsTheDataDirectory) {
    const fs::path moved = dir_ / "moved";
    EXPECT_EXIT(
        {
            analytics::crash::setReportUncaughtExceptionsAsFatal(true);
            service().setDataDirectory(moved);
            std::raise(SIGSEGV);
        },
        diedBy(SIGSEGV), "");
    EXPECT_NE(onlyReport(moved).find("SIGSEGV"), std::string::npos);
}

TEST_F(CrashReportingTest, NoDataDirectoryReportsToStderr) {
    // Set in the parent before the child starts, which inherits it. With nowhere to put a file,
    // the reason is looked for in the child's stderr; the brackets are escaped because the
    // expected text is a regular expression.
    service().setDataDirectory({});
    EXPECT_EXIT(
        {
            analytics::crash::setReportUncaughtExceptionsAsFatal(true);
            std::raise(SIGSEGV);
        },
        diedBy(SIGSEGV), "reason: fatal signal SIGSEGV \\(11\\)");
}

// Covers both ways of being off, never switched on and switched off again. Each child must still
// die by the signal itself, and the one check at the end covers both, as the directory is not
// cleared in between.
TEST_F(CrashReportingTest, NothingIsWrittenUnlessSwitchedOn) {
    EXPECT_EXIT(std::raise(SIGSEGV), diedBy(SIGSEGV), "");
    EXPECT_EXIT(
        {
            analytics::crash::setReportUncaughtExceptionsAsFatal(true);
            analytics::crash::setReportUncaughtExceptionsAsFatal(false);
            std::raise(SIGSEGV);
        },
        diedBy(SIGSEGV), "");
    EXPECT_TRUE(reports(dir_).empty());
}

} // namespace
