// The preference store when the file is fine but the world is not: locks held by another
// program, a disk or folder that refuses writes, rows the game did not write, files that are
// not the store. None of these may move the player's progress aside.
#include "engine/io/PrefStore.h"
#include "tests/engine/PrefStoreTestSupport.h"

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>

namespace {

// A store holding the player's progress, written and closed as the game does.
void writeProgress(const fs::path& file) {
    // There is no commit() here: both values have reached the file by the time the store is
    // destroyed at the end of the function.
    eng::PrefStore store(file);
    store.setInt("unlock", 9);
    store.setString("Step", "GamePlay");
}

// Looks at the folder itself, not below it. The tests expect 0, since a damaged store would be set
// aside under such a name.
int corruptCopiesIn(const fs::path& dir) {
    int n = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        n += entry.path().filename().string().find(".corrupt-") != std::string::npos;
    }
    return n;
}

// Another program's connection holding the file's exclusive lock until released.
class ForeignLock {
public:
    // `exclusive`: no other connection may even read (taken before the store opens); else
    // the write lock another program's open write transaction holds (taken during play).
    explicit ForeignLock(const fs::path& file, bool exclusive = true) {
        EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK);
        if (exclusive) {
            exec("PRAGMA locking_mode = EXCLUSIVE");
        }
        exec(exclusive ? "BEGIN EXCLUSIVE" : "BEGIN IMMEDIATE");
        exec("UPDATE prefs SET value = value");
    }
    ~ForeignLock() { release(); }
    void release() {
        if (db_ != nullptr) {
            exec("COMMIT");
            sqlite3_close(db_);
            db_ = nullptr;
        }
    }

private:
    void exec(const char* sql) {
        // EXPECT, not ASSERT, because the constructor runs this and a failed ASSERT only returns
        // from the function it stands in.
        EXPECT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), SQLITE_OK)
            << sql << ": " << sqlite3_errmsg(db_);
    }
    sqlite3* db_ = nullptr;
};

TEST_F(PrefStoreTest, ALockIsWaitedForAndNeverMovesTheStoreAside) {
    fs::create_directories(file_.parent_path());
    writeProgress(file_);

    {
        // Released well within the wait: the store reads everything, as if nothing happened.
        ForeignLock lock(file_);
        // The thread has to start before the store is built, because the store's constructor waits
        // on this same thread. 150 ms of holding against a 5000 ms wait leaves a wide margin on a
        // slow machine.
        std::thread releaser([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            lock.release();
        });
        eng::PrefStore store(file_, std::chrono::milliseconds(5000));
        // Joined before the lock leaves scope, so release() never runs in the thread and in the
        // destructor at once.
        releaser.join();
        EXPECT_EQ(store.getInt("unlock"), 9);
        EXPECT_FALSE(store.memoryOnly());
        EXPECT_EQ(errorLinesContaining(""), 0);
    }
    {
        // Held past the wait: the run plays from memory, says so, and writes nothing.
        ForeignLock lock(file_);
        // Locals are destroyed in reverse order, so this store closes while the lock is still
        // held, and its destructor has no chance to write the 1 either.
        eng::PrefStore store(file_, kShortWait);
        EXPECT_TRUE(store.quarantined().empty());
        EXPECT_TRUE(store.memoryOnly());
        EXPECT_EQ(errorLinesContaining("is locked by another program"), 1);
        store.setInt("unlock", 1);
        store.commit();
        EXPECT_EQ(store.getInt("unlock"), 1);
        EXPECT_EQ(store.commitCount(), 0u);
    }
    EXPECT_EQ(corruptCopiesIn(file_.parent_path()), 0);
    eng::PrefStore after(file_);
    EXPECT_EQ(after.getInt("unlock"), 9) << "the locked run must not overwrite the progress";
    EXPECT_EQ(after.getString("Step"), "GamePlay");
}

// Another program takes the lock in the middle of a run: each frame's commit gives up at
// once instead of waiting out the busy timeout (a frame must not freeze on it), the changes
// stay in memory, and the first commit after the lock is gone writes them all.
TEST_F(PrefStoreTest, ALockTakenDuringPlayDelaysTheWritesNotTheFrames) {
    fs::create_directories(file_.parent_path());
    writeProgress(file_);
    {
        eng::PrefStore store(file_, std::chrono::milliseconds(5000));
        ForeignLock lock(file_, false);
        for (int frame = 1; frame <= 5; ++frame) {
            store.setInt("unlock", 9 + frame);
            const auto start = std::chrono::steady_clock::now();
            store.commit();
            const auto waited = std::chrono::steady_clock::now() - start;
            EXPECT_LT(waited, std::chrono::milliseconds(1000)) << "frame " << frame;
        }
        EXPECT_EQ(store.commitCount(), 0u);
        EXPECT_EQ(errorLinesContaining("will retry"), 1) << "said once";
        lock.release();
        store.setString("Step", "MainMenu");
        store.commit();
        EXPECT_EQ(store.commitCount(), 1u);
    }
    eng::PrefStore after(file_);
    EXPECT_EQ(after.getInt("unlock"), 14);
    EXPECT_EQ(after.getString("Step"), "MainMenu");
    // At quit the last commit still waits for a lock released within the timeout.
    std::unique_ptr<ForeignLock> lock;
    std::thread releaser;
    {
        eng::PrefStore store(file_, std::chrono::milliseconds(5000));
        store.setInt("unlock", 15);
        lock = std::make_unique<ForeignLock>(file_, false);
        store.commit();
        EXPECT_EQ(store.commitCount(), 0u);
        releaser = std::thread([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            lock->release();
        });
    }
    releaser.join();
    EXPECT_EQ(eng::PrefStore(file_).getInt("unlock"), 15);
}

// A thing to put at the store's path and a part of the one error line it must cause. The lambdas
// capture nothing, so they convert to plain function pointers.
struct KeptCase {
    const char* name;
    void (*make)(const fs::path& file);
    const char* logged;
};

// The first two are sound SQLite databases, so only a look at their tables can tell them from the
// store. The last two must be told apart by file type.
const KeptCase kKeptCases[] = {
    {"someone else's database",
     [](const fs::path& file) { makeDatabase(file, "CREATE TABLE scores(name, points);"); },
     "without a prefs table"},
    {"a prefs table of another layout",
     [](const fs::path& file) { makeDatabase(file, "CREATE TABLE prefs(name, data);"); },
     "a prefs table of another layout"},
    {"a folder where the file should be",
     [](const fs::path& file) { fs::create_directories(file / "inside"); }, "not a regular file"},
    {"a FIFO where the file should be",
     [](const fs::path& file) { ASSERT_EQ(mkfifo(file.c_str(), 0644), 0); }, "not a regular file"},
};

TEST_F(PrefStoreTest, AFileThatIsNotTheStoreIsLeftUntouched) {
    for (const KeptCase& c : kKeptCases) {
        SCOPED_TRACE(c.name);
        // The cases share one path, so what the last one left there has to go first.
        fs::remove_all(dir_);
        fs::create_directories(file_.parent_path());
        c.make(file_);
        // Only a regular file is read back: opening a FIFO for reading blocks until a writer
        // comes, and a folder has no bytes to compare.
        const bool regular = fs::is_regular_file(file_);
        const std::string before = regular ? readFile(file_) : "";
        eng::Log::clearLines();
        {
            eng::PrefStore store(file_);
            EXPECT_TRUE(store.quarantined().empty());
            EXPECT_TRUE(store.memoryOnly());
            EXPECT_EQ(errorLinesContaining(c.logged), 1);
            // With the line above, this proves that the expected error is the only one.
            EXPECT_EQ(errorLinesContaining(""), 1);
            store.setInt("unlock", 2);
            store.commit();
            EXPECT_EQ(store.getInt("unlock"), 2);
        }
        EXPECT_EQ(corruptCopiesIn(file_.parent_path()), 0);
        EXPECT_EQ(fs::is_regular_file(file_), regular);
        if (regular) {
            EXPECT_EQ(readFile(file_), before);
        }
    }
}

TEST_F(PrefStoreTest, AMalformedRowLosesThatRowOnly) {
    fs::create_directories(file_.parent_path());
    writeProgress(file_);
    // Each row breaks one thing: text beside a 0, a number too big for 32 bits (4294967297 is 2^32
    // + 1 and would wrap to 1), text beside a 1, and a 7 in the second column. The good rows
    // around them must still load.
    makeDatabase(file_, "INSERT INTO prefs VALUES('coins', 0, 'three');"
                        "INSERT INTO prefs VALUES('big', 0, 4294967297);"
                        "INSERT INTO prefs VALUES('vol', 1, 'loud');"
                        "INSERT INTO prefs VALUES('kind', 7, 1);");
    {
        eng::PrefStore store(file_);
        EXPECT_TRUE(store.quarantined().empty());
        EXPECT_FALSE(store.memoryOnly());
        EXPECT_EQ(store.getInt("unlock"), 9);
        EXPECT_EQ(store.getString("Step"), "GamePlay");
        for (const char* bad : {"coins", "big", "vol", "kind"}) {
            EXPECT_FALSE(store.hasKey(bad)) << bad;
        }
        EXPECT_EQ(errorLinesContaining("skipped 4 malformed rows"), 1);
        EXPECT_EQ(errorLinesContaining(""), 1);
        // The key counts as absent at this point, yet its malformed row is still in the table, so
        // the write must replace that row and not clash with it.
        store.setInt("coins", 3);
    }
    eng::PrefStore reopened(file_);
    EXPECT_EQ(reopened.getInt("coins"), 3) << "a new write replaces the malformed row";
    EXPECT_EQ(reopened.getInt("unlock"), 9);
}

// The file size limit stands in for a full disk: writes past it fail as ENOSPC would.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        // SIGXFSZ ends the process by default. It is ignored before the limit drops, so that a
        // write past the limit returns an error instead.
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limit = previous_;
        // Only the soft limit is lowered; a process without special rights can raise that again,
        // up to the hard limit. It holds for every file this process writes.
        limit.rlim_cur = bytes;
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
    ~FileSizeLimit() { lift(); }
    void lift() {
        if (!lifted_) {
            // The reverse of the constructor's order: the limit goes up before the signal can kill
            // again.
            setrlimit(RLIMIT_FSIZE, &previous_);
            std::signal(SIGXFSZ, previousHandler_);
            lifted_ = true;
        }
    }

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
    bool lifted_ = false;
};

TEST_F(PrefStoreTest, AFullDiskKeepsPlayingFromMemoryAndWritesOnceThereIsRoom) {
    fs::create_directories(file_.parent_path());
    {
        // With a limit of 0 no file can grow at all, so even the new, empty store cannot be set up
        // on disk.
        FileSizeLimit full(0);
        eng::PrefStore store(file_);
        EXPECT_EQ(errorLinesContaining("retrying"), 1);
        // Unlike a lock held too long, a full disk does not end the tries to write: memoryOnly()
        // stays false and later commits try again.
        EXPECT_FALSE(store.memoryOnly());
        store.setInt("unlock", 4);
        store.commit();
        store.setString("Step", "GamePlay");
        store.commit();
        EXPECT_EQ(store.commitCount(), 0u);
        EXPECT_EQ(errorLinesContaining(""), 1) << "said once, not at every frame";

        full.lift();
        // One commit writes both values left over from the two failed ones, so the count goes from
        // 0 to 1, not to 2.
        store.commit();
        EXPECT_EQ(store.commitCount(), 1u);
    }
    eng::PrefStore reopened(file_);
    EXPECT_EQ(reopened.getInt("unlock"), 4);
    EXPECT_EQ(reopened.getString("Step"), "GamePlay");

    {
        // Full in the middle of a run: the open read everything, the commit waits for room.
        eng::PrefStore store(file_);
        // Set after the open, at the file's present size: the file can be rewritten in place but
        // cannot grow, and the 65536 bytes below need it to.
        FileSizeLimit full(static_cast<rlim_t>(fs::file_size(file_)));
        store.setString("big", std::string(64 * 1024, 'x'));
        store.commit();
        EXPECT_EQ(store.commitCount(), 0u);
        full.lift();
        store.commit();
        EXPECT_EQ(store.commitCount(), 1u);
    }
    EXPECT_EQ(corruptCopiesIn(file_.parent_path()), 0);
    eng::PrefStore last(file_);
    EXPECT_EQ(last.getString("big").size(), 64u * 1024u);
    EXPECT_EQ(last.getInt("unlock"), 4);
}

// Progress whose newest commit is still in the write-ahead log: the writer was killed
// before it folded the log into the main file (which holds an older value).
void writeProgressLeftInTheLog(const fs::path& file) {
    writeProgress(file);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        sqlite3* db = nullptr;
        sqlite3_open(file.c_str(), &db);
        const int rc = sqlite3_exec(db, "UPDATE prefs SET value = 10 WHERE key = 'unlock'", nullptr,
                                    nullptr, nullptr);
        std::_Exit(rc == SQLITE_OK ? 0 : 1); // no close: the log is not folded in
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_GT(fs::file_size(fs::path(file.string() + "-wal")), 0u);
}

// A folder made read-only under the running game. Root ignores file modes, so the check runs
// in a child that gives its rights up first.
TEST_F(PrefStoreTest, AReadOnlyFolderKeepsTheProgressAndRetriesTheWrite) {
    fs::create_directories(file_.parent_path());
    writeProgress(file_);
    // SQLite creates its journal beside the database, so a folder without write permission stops a
    // commit even though the file itself is writable.
    const fs::path folder = file_.parent_path();
    if (geteuid() == 0) {
        // The child gives up root for id 65534 and must own all three, or it could neither change
        // the folder's mode nor write the store.
        ASSERT_EQ(chown(dir_.c_str(), 65534, 65534), 0);
        ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
        ASSERT_EQ(chown(file_.c_str(), 65534, 65534), 0);
    }
    // The child's changed ids never reach the other tests. The group goes first, because setgid
    // fails once root is given up. Expectations failing in a child would not reach this process,
    // so each check has an exit code: 10 for the ids, 11 for the open, 12 for a commit that should
    // have failed, 13 for the retry, 14 for the reopened value. The first two commits count
    // nothing; the third, after the folder is writable again, makes the count 1.
    EXPECT_EXIT(
        {
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
                std::_Exit(10);
            }
            eng::Log::setStderr(true); // a failing child shows its log
            chmod(folder.c_str(), 0555);
            std::uint64_t commits = 0;
            {
                eng::PrefStore store(file_);
                if (store.getInt("unlock") != 9 || !store.quarantined().empty()) {
                    std::_Exit(11);
                }
                store.setInt("unlock", 10);
                store.commit();
                store.commit();
                if (store.commitCount() != 0 || store.getInt("unlock") != 10) {
                    std::_Exit(12);
                }
                chmod(folder.c_str(), 0755);
                store.commit();
                commits = store.commitCount();
            }
            eng::PrefStore reopened(file_);
            std::_Exit(commits != 1 ? 13 : reopened.getInt("unlock") != 10 ? 14 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

// The same read-only folder with the newest progress still in the log. With the log's index
// file the store reads the newest values. Without it SQLite cannot replay the log there:
// the store must not take the older main file for the progress (it plays from defaults and
// says so), and once the folder is writable again the newest values are all there.
TEST_F(PrefStoreTest, AReadOnlyFolderWithALogNeverReadsTheOlderMainFileAsTheProgress) {
    struct Case {
        bool keepIndex;
        int unlockRead; // what the read-only run sees
    };
    for (Case c : {Case{true, 10}, Case{false, 0}}) {
        fs::remove_all(dir_);
        fs::create_directories(file_.parent_path());
        writeProgressLeftInTheLog(file_);
        if (!c.keepIndex) {
            fs::remove(fs::path(file_.string() + "-shm"));
        }
        const fs::path folder = file_.parent_path();
        if (geteuid() == 0) {
            for (const auto& entry : fs::directory_iterator(folder)) {
                ASSERT_EQ(chown(entry.path().c_str(), 65534, 65534), 0);
            }
            ASSERT_EQ(chown(dir_.c_str(), 65534, 65534), 0);
            ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
        }
        EXPECT_EXIT(
            {
                if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
                    std::_Exit(10);
                }
                eng::Log::setStderr(true);
                chmod(folder.c_str(), 0555);
                int seen = 0;
                bool aside = false;
                {
                    eng::PrefStore store(file_);
                    seen = store.getInt("unlock");
                    aside = !store.quarantined().empty();
                }
                chmod(folder.c_str(), 0755);
                eng::PrefStore writable(file_);
                std::_Exit(seen != c.unlockRead              ? 11
                           : aside                           ? 12
                           : writable.getInt("unlock") != 10 ? 13
                                                             : 0);
            },
            ::testing::ExitedWithCode(0), "")
            << (c.keepIndex ? "with" : "without") << " the log's index";
    }
}

} // namespace
