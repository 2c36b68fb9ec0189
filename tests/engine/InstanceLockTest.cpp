/*
 * Checks that a data folder can be held by one lock at a time, and that the hold ends with its
 * holder. Locks are taken by constructing them and released by leaving scope or by the death of
 * the process. A refusal has two forms, told apart by heldElsewhere(): another holder, or a lock
 * file that cannot be used.
 */
#include "engine/io/InstanceLock.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class InstanceLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's folders.
        // The folder is not created here, so the first lock starts without one.
        dir_ = fs::temp_directory_path() / ("hauler-lock-" + std::to_string(getpid()));
        fs::remove_all(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(InstanceLockTest, ASecondHolderOfTheSameFolderIsRefusedUntilTheFirstLetsGo) {
    {
        // Both locks belong to this process, so the refusal must work within one process too, and
        // the message names our own id.
        eng::InstanceLock first(dir_);
        ASSERT_TRUE(first.held()) << first.error();
        eng::InstanceLock second(dir_);
        EXPECT_FALSE(second.held());
        EXPECT_TRUE(second.heldElsewhere());
        EXPECT_NE(second.error().find("another Hauler is already running on the data folder '" +
                                      dir_.string() + "' (process " + std::to_string(getpid()) +
                                      ")"),
                  std::string::npos)
            << second.error();
        eng::InstanceLock elsewhere(dir_ / "other");
        EXPECT_TRUE(elsewhere.held()) << "another folder is another game";
    }
    eng::InstanceLock after(dir_);
    EXPECT_TRUE(after.held()) << after.error();
}

TEST_F(InstanceLockTest, AKilledHolderLeavesNoStaleLock) {
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        eng::InstanceLock lock(dir_);
        // SIGKILL ends the child before the lock's destructor can run. The parent waits for that
        // death before it tries the lock.
        kill(getpid(), SIGKILL);
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    eng::InstanceLock lock(dir_);
    EXPECT_TRUE(lock.held()) << lock.error();
}

TEST_F(InstanceLockTest, ALockFileThatIsNotAFileIsAnErrorNotAHang) {
    fs::create_directories(dir_);
    // Opening a FIFO can block until the other end is opened, which is the hang meant here.
    ASSERT_EQ(mkfifo((dir_ / eng::InstanceLock::kFileName).c_str(), 0644), 0);
    eng::InstanceLock lock(dir_);
    EXPECT_FALSE(lock.held());
    EXPECT_FALSE(lock.heldElsewhere());
    EXPECT_NE(lock.error().find("is not a regular file"), std::string::npos) << lock.error();
}

} // namespace
