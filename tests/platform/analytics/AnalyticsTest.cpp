/*
 * Exercises the analytics service against a scratch directory: the dependency check that runs its
 * completion on a worker thread, and the event log that holds one JSON object per line. A test
 * queues checks or logs events, calls waitUntilIdle() so that completions are done before their
 * results are read, then parses the log back from disk. defaultApp() throws until a check has
 * completed with Available, and events are refused while collection is off. Crash reporting is
 * process-wide state, read here through free functions, and endOfRun() switches it off again.
 */
#include "platform/analytics/Analytics.h"

#include "engine/io/Log.h"
#include "platform/analytics/CrashReporting.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Gives each test its own service and a directory path unique to the process and test name. The
// directory is named but not created here, so tests can check what the service creates by itself.
class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() /
               ("hauler-analytics-" + std::to_string(::getpid()) + "-" + info->name());
        // Clears what an earlier process with the same id may have left; old lines in the log
        // would upset the exact line counts below.
        fs::remove_all(dir_);
        service_.setDataDirectory(dir_);
    }
    void TearDown() override {
        // The run ends before the directory goes, because endOfRun() still completes held checks
        // and their completions may use the service.
        service_.endOfRun();
        fs::remove_all(dir_);
    }

    analytics::Service& service() { return service_; }

    fs::path eventLog() const { return dir_ / analytics::kEventLogFile; }

    // Every line of the event log, parsed; fails the test on a line that is not JSON.
    std::vector<nlohmann::json> events() const {
        // A missing log gives an empty list, since getline fails at once. parse() throws on a
        // broken line, and GoogleTest turns that exception into a failure.
        std::vector<nlohmann::json> parsed;
        std::ifstream file(eventLog());
        std::string line;
        while (std::getline(file, line)) {
            parsed.push_back(nlohmann::json::parse(line));
        }
        return parsed;
    }

    fs::path dir_;
    analytics::Service service_;
};

// How the game starts the service: check, then on success take the app, switch collection and
// crash reporting on, and remember that analytics work.
TEST_F(AnalyticsTest, StartUpCompletesOnAWorkerThread) {
    // Written on the worker and read here, hence atomic. The plain thread id beside it is read
    // only after waitUntilIdle() has returned.
    std::atomic<bool> enabled{false};
    std::thread::id completionThread;
    service().checkAndFixDependenciesAsync([&](analytics::DependencyStatus status) {
        completionThread = std::this_thread::get_id();
        if (status != analytics::DependencyStatus::Available) {
            return;
        }
        const analytics::App app = service().defaultApp();
        EXPECT_EQ(app.dataDirectory, dir_);
        service().setAnalyticsCollectionEnabled(true);
        service().setReportUncaughtExceptionsAsFatal(true);
        enabled = true;
    });
    service().waitUntilIdle();

    // Checked first because a default thread id also differs from this thread's, so the next line
    // would pass even if the completion had never run.
    ASSERT_TRUE(enabled);
    EXPECT_NE(completionThread, std::this_thread::get_id());
    EXPECT_TRUE(service().analyticsCollectionEnabled());
    EXPECT_TRUE(analytics::crash::reportUncaughtExceptionsAsFatal());
    EXPECT_TRUE(service().logEvent("level_complete"));
    const auto lines = events();
    // Switching collection on wrote the session start, and level_complete came second. ASSERT
    // stops the test before the indexing below could run past the end.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["event"], std::string(analytics::kSessionStartEvent));
    EXPECT_EQ(lines[1]["event"], "level_complete");
}

TEST_F(AnalyticsTest, HeldChecksStartOnlyOnceReleased) {
    std::atomic<int> completed{0};
    service().holdChecks(true);
    service().checkAndFixDependenciesAsync([&](analytics::DependencyStatus) { ++completed; });
    service().checkAndFixDependenciesAsync([&](analytics::DependencyStatus) { ++completed; });
    // Must return although two checks are queued: held checks do not count as work to wait for,
    // otherwise this line would hang.
    service().waitUntilIdle();
    EXPECT_EQ(completed, 0) << "a held check must not run";
    EXPECT_THROW(service().defaultApp(), analytics::ServiceError);
    service().holdChecks(false);
    service().waitUntilIdle();
    EXPECT_EQ(completed, 2);
    EXPECT_EQ(service().defaultApp().name, "default");
}

TEST_F(AnalyticsTest, CheckReportsTheHostStatus) {
    using analytics::DependencyStatus;
    // One service goes through all four statuses with Available first, so the later rounds also
    // show that a failed check takes the default app away again after an earlier success.
    for (DependencyStatus status : {DependencyStatus::Available, DependencyStatus::Missing,
                                    DependencyStatus::Disabled, DependencyStatus::UpdateRequired}) {
        SCOPED_TRACE(std::string(analytics::toString(status)));
        service().setDependencyStatus(status);
        std::mutex mutex;
        std::vector<DependencyStatus> results;
        std::thread::id completionThread;
        service().checkAndFixDependenciesAsync([&](DependencyStatus result) {
            std::lock_guard lock(mutex);
            results.push_back(result);
            completionThread = std::this_thread::get_id();
        });
        service().waitUntilIdle();

        std::lock_guard lock(mutex);
        // Comparing the whole vector checks the status and also that the completion ran exactly
        // once.
        EXPECT_EQ(results, std::vector<DependencyStatus>{status});
        EXPECT_NE(completionThread, std::this_thread::get_id());
        if (status == DependencyStatus::Available) {
            EXPECT_EQ(service().defaultApp().name, "default");
        } else {
            EXPECT_THROW(service().defaultApp(), analytics::ServiceError);
        }
    }
}

TEST_F(AnalyticsTest, StatusNamesAreDistinct) {
    using analytics::DependencyStatus;
    const std::map<DependencyStatus, std::string> expected = {
        {DependencyStatus::Available, "Available"},
        {DependencyStatus::Missing, "Missing"},
        {DependencyStatus::Disabled, "Disabled"},
        {DependencyStatus::UpdateRequired, "UpdateRequired"}};
    for (const auto& [status, name] : expected) {
        EXPECT_EQ(analytics::toString(status), name);
    }
}

TEST_F(AnalyticsTest, DefaultAppNeedsACompletedCheck) {
    EXPECT_THROW(service().defaultApp(), analytics::ServiceError);
}

TEST_F(AnalyticsTest, EventsAreWrittenOnlyWhileCollectionIsOn) {
    // A refused event must leave no trace: the call reports false and the log file is not even
    // created.
    EXPECT_FALSE(service().logEvent("too_early"));
    EXPECT_FALSE(fs::exists(eventLog()));

    service().setAnalyticsCollectionEnabled(true);
    EXPECT_TRUE(service().logEvent("share", {{"level", 3}, {"speed", 12.5}, {"truck", "blue"}}));
    service().setAnalyticsCollectionEnabled(false);
    EXPECT_FALSE(service().logEvent("after_off"));
    // Switching back on continues the same session. The log then holds session_start, share and
    // back_on, with no second session_start.
    service().setAnalyticsCollectionEnabled(true);
    EXPECT_TRUE(service().logEvent("back_on"));

    const auto lines = events();
    ASSERT_EQ(lines.size(), 3u) << "one session start, then the two events sent while on";
    EXPECT_EQ(lines[0]["event"], "session_start");
    EXPECT_TRUE(lines[0]["params"].empty());
    EXPECT_EQ(lines[1]["event"], "share");
    EXPECT_EQ(lines[1]["params"]["level"], 3);
    EXPECT_EQ(lines[1]["params"]["speed"], 12.5);
    EXPECT_EQ(lines[1]["params"]["truck"], "blue");
    EXPECT_EQ(lines[2]["event"], "back_on");
    for (const auto& line : lines) {
        const std::string time = line["time"];
        // The time itself depends on the clock, so only its shape is checked: 24 characters, with
        // milliseconds, ending in Z for UTC.
        EXPECT_EQ(time.size(), std::string("2024-03-05T07:08:09.123Z").size()) << time;
        EXPECT_EQ(time.back(), 'Z');
    }
}

TEST_F(AnalyticsTest, EventsThatCannotBeWrittenReportFalse) {
    service().setAnalyticsCollectionEnabled(true);
    // An empty name is refused even with collection on and a usable directory.
    EXPECT_FALSE(service().logEvent(""));

    service().setDataDirectory({});
    EXPECT_FALSE(service().logEvent("nowhere"));

    fs::create_directories(dir_);
    // The temporary stream closes at the end of this statement, so a regular file stands where the
    // next line wants a directory, and no log can be created beneath it.
    std::ofstream(dir_ / "file") << "not a directory";
    service().setDataDirectory(dir_ / "file");
    EXPECT_FALSE(service().logEvent("blocked"));
}

// Counts the error lines that contain the text; the bool adds 1 or 0, so a line counts once
// however often the text occurs in it.
int errorLinesContaining(const std::string& text) {
    int n = 0;
    for (const eng::LogLine& line : eng::Log::lines()) {
        n += line.level == eng::LogLevel::Error && line.text.find(text) != std::string::npos;
    }
    return n;
}

TEST_F(AnalyticsTest, AnEventLogThatIsNotAFileIsSaidOnceAndNeverWaitedOn) {
    eng::Log::setStderr(false);
    // The counts below cover the whole kept log, so lines from earlier tests have to go first.
    eng::Log::clearLines();
    // Creates a directory at the log's own path, which makes every append fail until it is
    // removed.
    fs::create_directories(eventLog() / "inside");
    service().setAnalyticsCollectionEnabled(true);
    EXPECT_FALSE(service().logEvent("lost"));
    EXPECT_FALSE(service().logEvent("lost too"));
    EXPECT_EQ(errorLinesContaining("analytics: cannot write the event log '" + eventLog().string() +
                                   "' (is not a regular file); events are dropped"),
              1);

    // With the directory gone the next append succeeds, and that success is what allows the error
    // to be logged a second time further down.
    fs::remove_all(eventLog());
    EXPECT_TRUE(service().logEvent("kept"));
    fs::remove(eventLog());
    ASSERT_EQ(mkfifo(eventLog().c_str(), 0644), 0);
    // An append that waited for a reader would never return: the alarm ends the child instead.
    EXPECT_EXIT(
        {
            alarm(5);
            std::_Exit(service().logEvent("into a fifo") ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
    // Repeated in this process because the child's log lines stayed in its own memory. The total
    // is then 2: one for the directory, one for the FIFO.
    EXPECT_FALSE(service().logEvent("into a fifo"));
    EXPECT_EQ(errorLinesContaining("cannot write the event log"), 2)
        << "said again after a good write";
    eng::Log::setStderr(true);
}

TEST_F(AnalyticsTest, ADataDirectoryThatDoesNotExistYetIsCreated) {
    service().setDataDirectory(dir_ / "nested" / "data");
    service().setAnalyticsCollectionEnabled(true);
    EXPECT_TRUE(service().logEvent("first"));
    EXPECT_TRUE(fs::exists(dir_ / "nested" / "data" / analytics::kEventLogFile));
}

TEST_F(AnalyticsTest, InvalidUtf8StillGivesAJsonLine) {
    service().setAnalyticsCollectionEnabled(true);
    // 0xff and 0xfe never occur in valid UTF-8. Each must be replaced, since events() would throw
    // on raw bytes; the name ends in EF BF BD, the encoding of U+FFFD.
    EXPECT_TRUE(service().logEvent("bad\xff", {{"text", "x\xfey"}}));
    const auto lines = events();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1]["event"], "bad\xEF\xBF\xBD");
}

// Four threads send 100 events each through one service. Interleaved writes would show up as a
// line that does not parse in events(), lost ones as a wrong count.
TEST_F(AnalyticsTest, EventsFromManyThreadsAreWholeLines) {
    constexpr int kThreads = 4;
    constexpr int kPerThread = 100;
    service().setAnalyticsCollectionEnabled(true);
    std::vector<std::thread> senders;
    for (int t = 0; t < kThreads; ++t) {
        senders.emplace_back([this, t] {
            for (int i = 0; i < kPerThread; ++i) {
                service().logEvent("thread_" + std::to_string(t), {{"i", i}});
            }
        });
    }
    for (std::thread& sender : senders) {
        sender.join();
    }

    // Threads may interleave in any order, so the indices are grouped by event name and only the
    // order within one thread is checked: 0 to 99.
    std::map<std::string, std::vector<int>> byThread;
    for (const auto& line : events()) {
        if (line["event"] != "session_start") {
            byThread[line["event"].get<std::string>()].push_back(line["params"]["i"].get<int>());
        }
    }
    ASSERT_EQ(byThread.size(), static_cast<std::size_t>(kThreads));
    for (const auto& [name, indices] : byThread) {
        ASSERT_EQ(indices.size(), static_cast<std::size_t>(kPerThread)) << name;
        for (int i = 0; i < kPerThread; ++i) {
            EXPECT_EQ(indices[i], i) << name << " keeps its order";
        }
    }
}

TEST_F(AnalyticsTest, WaitingCoversChecksStartedByACompletion) {
    std::atomic<int> completions{0};
    service().checkAndFixDependenciesAsync([&](analytics::DependencyStatus) {
        ++completions;
        // Queued while the outer completion is still running, so a wait that looked only at the
        // checks known when it began would return with a count of 1.
        service().checkAndFixDependenciesAsync([&](analytics::DependencyStatus) { ++completions; });
    });
    service().waitUntilIdle();
    EXPECT_EQ(completions, 2);
}

// A completion that waited for idleness would be waiting for itself, so the service throws
// std::logic_error instead of blocking.
TEST_F(AnalyticsTest, WaitingFromInsideACompletionIsAnError) {
    std::atomic<bool> threw{false};
    service().checkAndFixDependenciesAsync([&](analytics::DependencyStatus) {
        try {
            service().waitUntilIdle();
        } catch (const std::logic_error&) {
            threw = true;
        }
    });
    service().waitUntilIdle();
    EXPECT_TRUE(threw);
}

TEST_F(AnalyticsTest, TheEndOfARunFinishesItsChecksAndAFreshServiceForgetsIt) {
    std::atomic<int> completed{0};
    service().setDependencyStatus(analytics::DependencyStatus::Missing);
    service().holdChecks(true);
    // Still held when endOfRun() is called, with the status at Missing; the run has to complete it
    // instead of dropping it or waiting for a release.
    service().checkAndFixDependenciesAsync([&](analytics::DependencyStatus) { ++completed; });
    service().setAnalyticsCollectionEnabled(true);
    service().setReportUncaughtExceptionsAsFatal(true);
    ASSERT_TRUE(analytics::crash::reportUncaughtExceptionsAsFatal());
    service().endOfRun();
    EXPECT_EQ(completed, 1) << "a held check still completes before the run ends";
    EXPECT_FALSE(analytics::crash::reportUncaughtExceptionsAsFatal())
        << "the run's crash reporting ends with it";

    // A second service beside the ended one: collection, directory, completed check and the
    // Missing status must not carry over.
    analytics::Service next;
    EXPECT_FALSE(next.analyticsCollectionEnabled());
    EXPECT_TRUE(next.dataDirectory().empty());
    EXPECT_THROW(next.defaultApp(), analytics::ServiceError) << "no check of its own yet";
    // An empty completion is allowed; the check still runs and makes the default app available.
    next.checkAndFixDependenciesAsync({});
    next.waitUntilIdle();
    EXPECT_EQ(next.defaultApp().name, "default") << "the status is Available again";

    next.setDataDirectory(dir_);
    // Removes the first run's log, whose session_start would otherwise make two lines. It has to
    // happen before collection is switched on, as that writes the new one.
    fs::remove_all(dir_);
    next.setAnalyticsCollectionEnabled(true);
    const auto lines = events();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["event"], "session_start") << "a new run starts a new session";
}

} // namespace
