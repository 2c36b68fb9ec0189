/*
 * Exercises the analytics service through its calls: the dependency check, the default app that a
 * good check unlocks, the collection switch and the event log on disk. The service's state
 * outlives a single test, so the fixture resets it before and after each one and points it at a
 * scratch directory. Check completions run on a worker thread, so a test waits with
 * `waitUntilIdle` before it judges what a completion left behind. Events are judged by reading the
 * log back, one JSON object per line, with a session start ahead of the events sent.
 */
#include "platform/analytics/Analytics.h"

#include "engine/io/Log.h"
#include "platform/analytics/CrashReporting.h"
#include "platform/analytics/Host.h"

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

class AnalyticsTest : public ::testing::Test {
protected:
    // Leaves the scratch directory absent rather than empty, so tests can tell whether the service
    // wrote or created anything.
    void SetUp() override {
        analytics::host::reset();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id keeps parallel runs apart and the test name keeps the tests of one run
        // apart, as in `hauler-analytics-4711-ResetForgetsTheRun`.
        dir_ = fs::temp_directory_path() /
               ("hauler-analytics-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(dir_);
        analytics::host::setDataDirectory(dir_);
    }
    void TearDown() override {
        // Reset comes first, so the service no longer points at the directory when it is deleted.
        analytics::host::reset();
        fs::remove_all(dir_);
    }

    fs::path eventLog() const { return dir_ / analytics::kEventLogFile; }

    // Every line of the event log, parsed; fails the test on a line that is not JSON.
    std::vector<nlohmann::json> events() const {
        std::vector<nlohmann::json> parsed;
        std::ifstream file(eventLog());
        std::string line;
        // A log that does not exist ends the loop at once and gives an empty list, not a failure.
        while (std::getline(file, line)) {
            parsed.push_back(nlohmann::json::parse(line));
        }
        return parsed;
    }

    fs::path dir_;
};

// How the game starts the service: check, then on success take the app, switch collection and
// crash reporting on, and remember that analytics work.
TEST_F(AnalyticsTest, StartUpCompletesOnAWorkerThread) {
    // Written on the worker and read here. An unavailable status leaves it false, which stops the
    // test at the `ASSERT_TRUE` below.
    std::atomic<bool> enabled{false};
    std::thread::id completionThread;
    analytics::checkAndFixDependenciesAsync([&](analytics::DependencyStatus status) {
        completionThread = std::this_thread::get_id();
        if (status != analytics::DependencyStatus::Available) {
            return;
        }
        // The app has to be available inside the completion already, not just after it returns,
        // because start-up uses it right here.
        const analytics::App app = analytics::defaultApp();
        EXPECT_EQ(app.dataDirectory, dir_);
        analytics::setAnalyticsCollectionEnabled(true);
        analytics::crash::setReportUncaughtExceptionsAsFatal(true);
        enabled = true;
    });
    analytics::host::waitUntilIdle();

    ASSERT_TRUE(enabled);
    EXPECT_NE(completionThread, std::this_thread::get_id());
    EXPECT_TRUE(analytics::analyticsCollectionEnabled());
    EXPECT_TRUE(analytics::crash::reportUncaughtExceptionsAsFatal());
    EXPECT_TRUE(analytics::logEvent("level_complete"));
    const auto lines = events();
    // Switching collection on wrote the session start, so one logged event makes two lines.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["event"], std::string(analytics::kSessionStartEvent));
    EXPECT_EQ(lines[1]["event"], "level_complete");
}

TEST_F(AnalyticsTest, HeldChecksStartOnlyOnceReleased) {
    std::atomic<int> completed{0};
    // Must come before the checks are requested, or they could run at once.
    analytics::host::holdChecks(true);
    analytics::checkAndFixDependenciesAsync([&](analytics::DependencyStatus) { ++completed; });
    analytics::checkAndFixDependenciesAsync([&](analytics::DependencyStatus) { ++completed; });
    // Returns although two checks are queued: held checks do not count as pending work, otherwise
    // this wait would never end.
    analytics::host::waitUntilIdle();
    EXPECT_EQ(completed, 0) << "a held check must not run";
    EXPECT_THROW(analytics::defaultApp(), analytics::ServiceError);
    analytics::host::holdChecks(false);
    analytics::host::waitUntilIdle();
    EXPECT_EQ(completed, 2);
    EXPECT_EQ(analytics::defaultApp().name, "default");
}

TEST_F(AnalyticsTest, CheckReportsTheHostStatus) {
    using analytics::DependencyStatus;
    // There is no reset between rounds. Available goes first, so the rounds after it also prove
    // that a failed check takes back the app an earlier good one unlocked.
    for (DependencyStatus status : {DependencyStatus::Available, DependencyStatus::Missing,
                                    DependencyStatus::Disabled, DependencyStatus::UpdateRequired}) {
        SCOPED_TRACE(std::string(analytics::toString(status)));
        analytics::host::setDependencyStatus(status);
        std::mutex mutex;
        // A list rather than a single value, so a completion called twice would show up as a
        // second element.
        std::vector<DependencyStatus> results;
        std::thread::id completionThread;
        analytics::checkAndFixDependenciesAsync([&](DependencyStatus result) {
            std::lock_guard lock(mutex);
            results.push_back(result);
            completionThread = std::this_thread::get_id();
        });
        analytics::host::waitUntilIdle();

        std::lock_guard lock(mutex);
        EXPECT_EQ(results, std::vector<DependencyStatus>{status});
        EXPECT_NE(completionThread, std::this_thread::get_id());
        if (status == DependencyStatus::Available) {
            EXPECT_EQ(analytics::defaultApp().name, "default");
        } else {
            EXPECT_THROW(analytics::defaultApp(), analytics::ServiceError);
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
    // The reset in `SetUp` dropped whatever an earlier test had unlocked, so no check has
    // completed at this point.
    EXPECT_THROW(analytics::defaultApp(), analytics::ServiceError);
}

TEST_F(AnalyticsTest, EventsAreWrittenOnlyWhileCollectionIsOn) {
    EXPECT_FALSE(analytics::logEvent("too_early"));
    // A refused event must not even create the log.
    EXPECT_FALSE(fs::exists(eventLog()));

    analytics::setAnalyticsCollectionEnabled(true);
    EXPECT_TRUE(analytics::logEvent("share", {{"level", 3}, {"speed", 12.5}, {"truck", "blue"}}));
    analytics::setAnalyticsCollectionEnabled(false);
    EXPECT_FALSE(analytics::logEvent("after_off"));
    // Turning collection on again in the same run adds no second session start; if it did, the
    // count below would be 4 instead of 3.
    analytics::setAnalyticsCollectionEnabled(true);
    EXPECT_TRUE(analytics::logEvent("back_on"));

    const auto lines = events();
    ASSERT_EQ(lines.size(), 3u) << "one session start, then the two events sent while on";
    EXPECT_EQ(lines[0]["event"], "session_start");
    EXPECT_TRUE(lines[0]["params"].empty());
    EXPECT_EQ(lines[1]["event"], "share");
    // Parameters keep their JSON type: the level comes back as the number 3, not as the text "3".
    EXPECT_EQ(lines[1]["params"]["level"], 3);
    EXPECT_EQ(lines[1]["params"]["speed"], 12.5);
    EXPECT_EQ(lines[1]["params"]["truck"], "blue");
    EXPECT_EQ(lines[2]["event"], "back_on");
    for (const auto& line : lines) {
        const std::string time = line["time"];
        // Only the shape is compared, as the moment itself varies: 24 characters, with
        // milliseconds and a closing Z for UTC.
        EXPECT_EQ(time.size(), std::string("2024-03-05T07:08:09.123Z").size()) << time;
        EXPECT_EQ(time.back(), 'Z');
    }
}

TEST_F(AnalyticsTest, EventsThatCannotBeWrittenReportFalse) {
    analytics::setAnalyticsCollectionEnabled(true);
    EXPECT_FALSE(analytics::logEvent(""));

    // With an empty data directory there is nowhere to write, so the call reports false instead of
    // picking a place of its own.
    analytics::host::setDataDirectory({});
    EXPECT_FALSE(analytics::logEvent("nowhere"));

    fs::create_directories(dir_);
    // The temporary stream closes at the end of the statement, so the file exists when it is named
    // as the data directory. A log inside a regular file cannot be created.
    std::ofstream(dir_ / "file") << "not a directory";
    analytics::host::setDataDirectory(dir_ / "file");
    EXPECT_FALSE(analytics::logEvent("blocked"));
}

// Counts matches instead of stopping at the first, so that a test can tell a message said once
// from one repeated for every lost event. Each line adds 0 or 1, the value of the whole condition.
int errorLinesContaining(const std::string& text) {
    int n = 0;
    for (const eng::LogLine& line : eng::Log::lines()) {
        n += line.level == eng::LogLevel::Error && line.text.find(text) != std::string::npos;
    }
    return n;
}

TEST_F(AnalyticsTest, AnEventLogThatIsNotAFileIsSaidOnceAndNeverWaitedOn) {
    // Keeps the expected errors out of the test output; it is switched back on at the end, since
    // the setting is not part of the fixture's reset.
    eng::Log::setStderr(false);
    eng::Log::clearLines();
    // Creating a child makes the log's own path a directory, which cannot be opened for appending.
    fs::create_directories(eventLog() / "inside");
    analytics::setAnalyticsCollectionEnabled(true);
    EXPECT_FALSE(analytics::logEvent("lost"));
    EXPECT_FALSE(analytics::logEvent("lost too"));
    EXPECT_EQ(errorLinesContaining("analytics: cannot write the event log '" + eventLog().string() +
                                   "' (is not a regular file); events are dropped"),
              1);

    fs::remove_all(eventLog());
    // A good write also arms the message again, so the next failure is reported anew.
    EXPECT_TRUE(analytics::logEvent("kept"));
    fs::remove(eventLog());
    // Opening a fifo for writing normally blocks until someone reads it, and nobody does here. The
    // child exits with 0 only if the event was refused in time.
    ASSERT_EQ(mkfifo(eventLog().c_str(), 0644), 0);
    // An append that waited for a reader would never return: the alarm ends the child instead.
    EXPECT_EXIT(
        {
            alarm(5);
            std::_Exit(analytics::logEvent("into a fifo") ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
    // The child logged into its own copy of memory, so the call is repeated here. The count of 2
    // is one message for the directory and one for the fifo.
    EXPECT_FALSE(analytics::logEvent("into a fifo"));
    EXPECT_EQ(errorLinesContaining("cannot write the event log"), 2)
        << "said again after a good write";
    eng::Log::setStderr(true);
}

TEST_F(AnalyticsTest, ADataDirectoryThatDoesNotExistYetIsCreated) {
    // `SetUp` removed the scratch directory as well, so three levels are missing and all have to
    // be created.
    analytics::host::setDataDirectory(dir_ / "nested" / "data");
    analytics::setAnalyticsCollectionEnabled(true);
    EXPECT_TRUE(analytics::logEvent("first"));
    EXPECT_TRUE(fs::exists(dir_ / "nested" / "data" / analytics::kEventLogFile));
}

TEST_F(AnalyticsTest, InvalidUtf8StillGivesAJsonLine) {
    analytics::setAnalyticsCollectionEnabled(true);
    // The bytes 0xFF and 0xFE never occur in valid UTF-8, and a strict JSON writer would refuse
    // them; the event must be kept all the same.
    EXPECT_TRUE(analytics::logEvent("bad\xff", {{"text", "x\xfey"}}));
    const auto lines = events();
    ASSERT_EQ(lines.size(), 2u);
    // The bad byte became U+FFFD, the replacement character, which takes three bytes in UTF-8.
    EXPECT_EQ(lines[1]["event"], "bad\xEF\xBF\xBD");
}

TEST_F(AnalyticsTest, EventsFromManyThreadsAreWholeLines) {
    constexpr int kThreads = 4;
    constexpr int kPerThread = 100;
    analytics::setAnalyticsCollectionEnabled(true);
    std::vector<std::thread> senders;
    for (int t = 0; t < kThreads; ++t) {
        senders.emplace_back([t] {
            for (int i = 0; i < kPerThread; ++i) {
                analytics::logEvent("thread_" + std::to_string(t), {{"i", i}});
            }
        });
    }
    for (std::thread& sender : senders) {
        sender.join();
    }

    // Grouped by sender because lines of different threads may interleave freely; only the order
    // within one thread is fixed.
    std::map<std::string, std::vector<int>> byThread;
    // A torn or mixed line would already fail to parse here. The session start is skipped, as it
    // carries no index.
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
    analytics::checkAndFixDependenciesAsync([&](analytics::DependencyStatus) {
        ++completions;
        analytics::checkAndFixDependenciesAsync(
            [&](analytics::DependencyStatus) { ++completions; });
    });
    // The wait must not end between the first completion and the check it started. It also keeps
    // `completions` alive for both callbacks, which hold it by reference.
    analytics::host::waitUntilIdle();
    EXPECT_EQ(completions, 2);
}

TEST_F(AnalyticsTest, WaitingFromInsideACompletionIsAnError) {
    std::atomic<bool> threw{false};
    analytics::checkAndFixDependenciesAsync([&](analytics::DependencyStatus) {
        try {
            // The completion would be waiting for itself to finish, so the call throws instead of
            // blocking forever. The exception is caught here because one that left the worker
            // would end the process.
            analytics::host::waitUntilIdle();
        } catch (const std::logic_error&) {
            threw = true;
        }
    });
    analytics::host::waitUntilIdle();
    EXPECT_TRUE(threw);
}

TEST_F(AnalyticsTest, ResetForgetsTheRun) {
    analytics::host::setDependencyStatus(analytics::DependencyStatus::Missing);
    analytics::checkAndFixDependenciesAsync({});
    analytics::setAnalyticsCollectionEnabled(true);
    analytics::crash::setReportUncaughtExceptionsAsFatal(true);
    // Called without waiting for the check, so reset has to cope with one that was only just
    // started.
    analytics::host::reset();

    EXPECT_FALSE(analytics::analyticsCollectionEnabled());
    EXPECT_FALSE(analytics::crash::reportUncaughtExceptionsAsFatal());
    EXPECT_TRUE(analytics::host::dataDirectory().empty());
    // The status was set to Missing before the reset, so a good check now shows that it went back
    // to its default.
    analytics::checkAndFixDependenciesAsync({});
    analytics::host::waitUntilIdle();
    EXPECT_EQ(analytics::defaultApp().name, "default") << "the status is Available again";

    analytics::host::setDataDirectory(dir_);
    // The first run wrote its session start to this same path; removing it leaves only lines of
    // the new run to count.
    fs::remove_all(dir_);
    analytics::setAnalyticsCollectionEnabled(true);
    const auto lines = events();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["event"], "session_start") << "a new run starts a new session";
}

} // namespace
