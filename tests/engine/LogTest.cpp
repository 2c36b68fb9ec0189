/*
 * Checks the static logger by what reaches its three outputs: the lines captured in memory, stderr
 * and a file. Stderr and the file get a level prefix, while the capture keeps raw text with the
 * level beside it. The settings are shared by the whole process, so the fixture sets them before
 * each test and puts them back afterwards. Tests that read the file back first close it by setting
 * an empty path, unless they check that an error is flushed at once.
 */
#include "engine/io/Log.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Gives "" for a file that cannot be opened, so a missing file and an empty one look alike to the
// callers.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Test name and process id keep tests that run in parallel processes out of each other's
        // directory.
        dir_ = fs::temp_directory_path() /
               ("hauler-log-" + std::string(info->name()) + "-" + std::to_string(getpid()));
        // Removed but not made again: setFile has to create the directories it needs, and a test
        // that puts something there itself creates them first.
        fs::remove_all(dir_);
        eng::Log::setEnabled(true);
        eng::Log::setStderr(false);
        eng::Log::setFile({});
        eng::Log::clearLines();
    }
    void TearDown() override {
        // Closes the file before its directory is deleted.
        eng::Log::setFile({});
        eng::Log::setEnabled(true);
        eng::Log::setStderr(true);
        // Some tests shrink the capture, while others count on the default size.
        eng::Log::setCapacity(eng::Log::kDefaultCapacity);
        eng::Log::clearLines();
        fs::remove_all(dir_);
    }
    fs::path dir_;
};

TEST_F(LogTest, CapturesRawTextWithLevelAndPrefixesSinks) {
    eng::Log::setStderr(true);
    eng::Log::setFile(dir_ / "game.log");
    ::testing::internal::CaptureStderr();
    eng::Log::info("menu started");
    eng::Log::error("ad failed: no fill");
    const std::string err = ::testing::internal::GetCapturedStderr();
    eng::Log::setFile({});

    const auto& lines = eng::Log::lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].level, eng::LogLevel::Info);
    EXPECT_EQ(lines[0].text, "menu started");
    EXPECT_EQ(lines[1].level, eng::LogLevel::Error);
    EXPECT_EQ(lines[1].text, "ad failed: no fill");
    const std::string expected = "[info] menu started\n[error] ad failed: no fill\n";
    EXPECT_EQ(err, expected);
    EXPECT_EQ(readFile(dir_ / "game.log"), expected);

    eng::Log::clearLines();
    EXPECT_TRUE(eng::Log::lines().empty());
}

TEST_F(LogTest, SwitchedOffWritesNothingAnywhere) {
    eng::Log::setStderr(true);
    eng::Log::setFile(dir_ / "game.log");
    eng::Log::setEnabled(false);
    EXPECT_FALSE(eng::Log::enabled());
    ::testing::internal::CaptureStderr();
    eng::Log::info("hidden info");
    eng::Log::error("hidden error");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(eng::Log::lines().empty());

    // Messages logged while switched off are dropped, not held back: only "shown" turns up in the
    // capture and the file.
    eng::Log::setEnabled(true);
    eng::Log::setStderr(false);
    ::testing::internal::CaptureStderr();
    eng::Log::info("shown");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    eng::Log::setFile({});

    ASSERT_EQ(eng::Log::lines().size(), 1u);
    EXPECT_EQ(eng::Log::lines()[0].text, "shown");
    EXPECT_EQ(readFile(dir_ / "game.log"), "[info] shown\n");
}

TEST_F(LogTest, FileSinkAppendsCreatesDirsAndFlushesErrors) {
    const fs::path file = dir_ / "logs" / "deep" / "game.log";
    fs::create_directories(file.parent_path());
    // The temporary stream closes at the end of this statement, so the old line is on disk before
    // the log opens the file to append.
    std::ofstream(file) << "earlier run\n";

    eng::Log::setFile(file);
    eng::Log::info("buffered");
    // The flush has to take the buffered info line along, in order.
    eng::Log::error("crash ahead");
    // Read while the sink is still open: the error line must already be on disk.
    EXPECT_EQ(readFile(file), "earlier run\n[info] buffered\n[error] crash ahead\n");

    eng::Log::setFile(dir_ / "other" / "second.log");
    eng::Log::info("to the second file");
    eng::Log::setFile({});
    eng::Log::info("no file now");
    EXPECT_EQ(readFile(file), "earlier run\n[info] buffered\n[error] crash ahead\n");
    EXPECT_EQ(readFile(dir_ / "other" / "second.log"), "[info] to the second file\n");
}

TEST_F(LogTest, UnopenableFileIsReportedOnStderrAndLoggingGoesOn) {
    fs::create_directories(dir_ / "adir");
    ::testing::internal::CaptureStderr();
    EXPECT_NO_THROW(eng::Log::setFile(dir_ / "adir"));
    // The parent is a regular file, so the directories cannot be made.
    std::ofstream(dir_ / "plain") << "x";
    EXPECT_NO_THROW(eng::Log::setFile(dir_ / "plain" / "game.log"));
    const std::string err = ::testing::internal::GetCapturedStderr();

    // The report must appear here although SetUp switched stderr off.
    EXPECT_NE(err.find("[error] cannot open log file '" + (dir_ / "adir").string() + "'"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find((dir_ / "plain" / "game.log").string()), std::string::npos) << err;
    ASSERT_EQ(eng::Log::lines().size(), 2u);
    EXPECT_EQ(eng::Log::lines()[0].level, eng::LogLevel::Error);

    eng::Log::info("still logging");
    EXPECT_EQ(eng::Log::lines().back().text, "still logging");
}

TEST_F(LogTest, AFifoInPlaceOfTheFileIsReportedWithoutWaitingForAReader) {
    const fs::path fifo = dir_ / "hauler.log";
    fs::create_directories(dir_);
    // Opening a FIFO for writing normally blocks until there is a reader. The child process gives
    // its verdict as exit status: 0 for the right message, 1 for anything else. If setFile hangs,
    // SIGALRM ends the child after 5 s, and death by signal does not match ExitedWithCode(0)
    // either.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    // An open that waits for a reader never returns: the alarm ends the child instead.
    EXPECT_EXIT(
        {
            alarm(5);
            eng::Log::setFile(fifo);
            const auto& lines = eng::Log::lines();
            const bool said = !lines.empty() && lines.back().text == "cannot open log file '" +
                                                                         fifo.string() +
                                                                         "': is not a regular file";
            std::_Exit(said ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(LogTest, WorkerThreadsMayLogAlongsideTheMainThread) {
    eng::Log::setFile(dir_ / "threads.log");
    constexpr int kPerThread = 500;
    auto spam = [] {
        for (int i = 0; i < kPerThread; ++i) {
            eng::Log::info("worker line");
        }
    };
    std::thread a(spam);
    std::thread b(spam);
    spam();
    // Both workers must be done before the file is closed and the capture read, or the counts
    // could fall short of 3 * 500 = 1,500.
    a.join();
    b.join();
    eng::Log::setFile({});

    EXPECT_EQ(eng::Log::lines().size(), 3u * kPerThread);
    std::istringstream file(readFile(dir_ / "threads.log"));
    int count = 0;
    for (std::string line; std::getline(file, line); ++count) {
        // A line mixed from two threads would fail this comparison.
        ASSERT_EQ(line, "[info] worker line");
    }
    EXPECT_EQ(count, 3 * kPerThread);
}

TEST_F(LogTest, CaptureStaysBoundedOverALongRunWhileTheFileKeepsEveryLine) {
    ASSERT_EQ(eng::Log::capacity(), eng::Log::kDefaultCapacity);
    eng::Log::setFile(dir_ / "long.log");
    const std::size_t cap = 100;
    eng::Log::setCapacity(cap);
    const std::size_t total = 500 * cap + 7;
    for (std::size_t i = 0; i < total; ++i) {
        eng::Log::info("line " + std::to_string(i));
        ASSERT_LE(eng::Log::lines().size(), cap);
    }
    eng::Log::setFile({});

    // The capture holds the most recent lines, oldest first, and counts the dropped ones.
    const auto& lines = eng::Log::lines();
    ASSERT_EQ(lines.size(), cap);
    EXPECT_EQ(eng::Log::firstLineNumber(), total - cap);
    EXPECT_EQ(lines.front().text, "line " + std::to_string(total - cap));
    EXPECT_EQ(lines.back().text, "line " + std::to_string(total - 1));

    std::istringstream file(readFile(dir_ / "long.log"));
    std::size_t count = 0;
    for (std::string line; std::getline(file, line); ++count) {
        // count doubles as the expected number, so a lost or swapped line shows at once.
        ASSERT_EQ(line, "[info] line " + std::to_string(count));
    }
    EXPECT_EQ(count, total);

    eng::Log::clearLines();
    EXPECT_EQ(eng::Log::firstLineNumber(), 0u);
}

TEST_F(LogTest, ShrinkingTheCaptureDropsTheOldestLines) {
    for (const char* text : {"a", "b", "c", "d"}) {
        eng::Log::info(text);
    }
    eng::Log::setCapacity(2);
    ASSERT_EQ(eng::Log::lines().size(), 2u);
    EXPECT_EQ(eng::Log::lines()[0].text, "c");
    // Equals the number of lines dropped so far: a and b make 2, and adding e pushes out c, which
    // makes 3.
    EXPECT_EQ(eng::Log::firstLineNumber(), 2u);
    eng::Log::error("e");
    EXPECT_EQ(eng::Log::lines()[0].text, "d");
    EXPECT_EQ(eng::Log::lines()[1].text, "e");
    EXPECT_EQ(eng::Log::firstLineNumber(), 3u);

    eng::Log::setCapacity(0);
    EXPECT_EQ(eng::Log::capacity(), 1u) << "a capture keeps at least the last line";
    EXPECT_EQ(eng::Log::lines().back().text, "e");
}

TEST_F(LogTest, LongLinesWrapTheTextRingAndTheNewestStayWhole) {
    // 100 lines of room but only 64 KiB of text: lines of 9,000 bytes wrap the ring
    // again and again, and each one still reads back whole, in order.
    eng::Log::setCapacity(100);
    // Neighbouring texts differ in letter, length and trailing number, so a wrong start, end or
    // order in the ring shows up as a mismatch.
    auto text = [](std::size_t i) {
        return std::string(9000 + i % 7, static_cast<char>('a' + i % 26)) + std::to_string(i);
    };
    const std::size_t total = 200;
    for (std::size_t i = 0; i < total; ++i) {
        eng::Log::info({"#", text(i)});
        const auto lines = eng::Log::lines();
        ASSERT_FALSE(lines.empty());
        ASSERT_EQ(lines.back().text, "#" + text(i));
        // Dropped and kept lines together must make the i + 1 lines logged so far.
        ASSERT_EQ(eng::Log::firstLineNumber() + lines.size(), i + 1);
    }
    const auto lines = eng::Log::lines();
    // With "#" and the digits a line has 9,002 to 9,010 bytes. Seven take at most 63,070 of the
    // 65,536 bytes and eight at least 72,016, so seven is the ceiling; six is accepted too.
    EXPECT_GE(lines.size(), 6u);
    EXPECT_LE(lines.size(), 7u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].text, "#" + text(eng::Log::firstLineNumber() + i));
    }

    // A line longer than the whole ring is kept cut to it; short lines follow it as usual.
    eng::Log::error(std::string(100 * 1024, 'x'));
    ASSERT_EQ(eng::Log::lines().size(), 1u);
    // 102,400 characters are cut to 65,535, one byte less than the ring, and every older line has
    // to go.
    EXPECT_EQ(eng::Log::lines()[0].text.size(), 64u * 1024 - 1);
    eng::Log::info("after");
    EXPECT_EQ(eng::Log::lines().back().text, "after");
    EXPECT_EQ(eng::Log::lines().back().level, eng::LogLevel::Info);
}

TEST_F(LogTest, PartsMakeOneLineInEverySink) {
    eng::Log::setFile(dir_ / "parts.log");
    eng::Log::info({"level ", "3", " complete"});
    // An empty list of parts still makes a line: empty text in the capture, the prefix with its
    // space in the file.
    eng::Log::error({});
    eng::Log::setFile({});
    ASSERT_EQ(eng::Log::lines().size(), 2u);
    EXPECT_EQ(eng::Log::lines()[0].text, "level 3 complete");
    EXPECT_EQ(eng::Log::lines()[1].text, "");
    EXPECT_EQ(readFile(dir_ / "parts.log"), "[info] level 3 complete\n[error] \n");
}

} // namespace
