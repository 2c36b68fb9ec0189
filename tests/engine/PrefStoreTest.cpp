/*
 * Runs eng::PrefStore against real SQLite files on disk. Setters change values in memory, commit
 * carries the changes to the file, and a second store opened on the same path shows what arrived
 * there. commitCount tells a commit that wrote something from one that failed or had nothing to
 * write, and the captured log shows how often a problem was reported. A store also writes pending
 * changes when it is destroyed, so the scopes that close one store before the next opens are part
 * of the tests.
 */
#include "engine/io/PrefStore.h"

#include "engine/io/Log.h"
#include "tests/engine/PrefStoreTestSupport.h"

#include <climits>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <regex>
#include <sqlite3.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The store in one look: typed writes, one commit, the same values after a restart.
TEST_F(PrefStoreTest, ValuesOfEveryTypeSurviveAReopen) {
    // The string with a zero byte inside is built with an explicit length of 3, because the bare
    // literal would end at that byte and leave just "a".
    const std::vector<std::pair<std::string, eng::PrefValue>> cases = {
        {"unlock", 7},
        {"min", INT_MIN},
        {"max", INT_MAX},
        {"vol", 0.35f},
        {"negzero", -0.0f},
        {"tiny", std::numeric_limits<float>::denorm_min()},
        {"huge", std::numeric_limits<float>::infinity()},
        {"Step", std::string("GamePlay")},
        {"empty", std::string()},
        {"quote'; DROP TABLE prefs; --", std::string("it's \"quoted\" ünïcode")},
        {"nul", std::string("a\0b", 3)},
    };
    {
        // The inner scope destroys this store before the next one opens, so the values checked
        // below come from the file and not from this object's memory.
        eng::PrefStore store(file_);
        EXPECT_EQ(store.file(), file_);
        EXPECT_TRUE(store.quarantined().empty());
        for (const auto& [key, value] : cases) {
            std::visit(
                [&](const auto& v) {
                    using T = std::decay_t<decltype(v)>;
                    // The branch has to be chosen at compile time: the lambda is instantiated once
                    // per variant type, and setInt with a string argument would not compile.
                    if constexpr (std::is_same_v<T, int>) {
                        store.setInt(key, v);
                    } else if constexpr (std::is_same_v<T, float>) {
                        store.setFloat(key, v);
                    } else {
                        store.setString(key, v);
                    }
                },
                value);
        }
        store.commit();
        EXPECT_EQ(store.commitCount(), 1u);
    }
    eng::PrefStore reopened(file_);
    for (const auto& [key, value] : cases) {
        SCOPED_TRACE(key);
        const std::optional<eng::PrefValue> got = reopened.get(key);
        ASSERT_TRUE(got.has_value());
        // Fatal on purpose: with another type stored, the std::get calls below would throw instead
        // of reporting a mismatch.
        ASSERT_EQ(got->index(), value.index());
        if (const float* f = std::get_if<float>(&value)) {
            // -0.0f == 0.0f is true, so the value comparison alone would miss a lost sign on
            // "negzero".
            EXPECT_EQ(std::signbit(std::get<float>(*got)), std::signbit(*f));
            EXPECT_EQ(reopened.getFloat(key, 9.0f), *f);
        } else if (const int* i = std::get_if<int>(&value)) {
            EXPECT_EQ(reopened.getInt(key), *i);
        } else {
            EXPECT_EQ(reopened.getString(key), std::get<std::string>(value));
        }
    }
    EXPECT_EQ(reopened.getInt("unlock"), 7);
    // The count belongs to the store object, not to the file: it starts at 0 again here, and
    // reading does not raise it.
    EXPECT_EQ(reopened.commitCount(), 0u);
    EXPECT_EQ(errorLinesContaining(""), 0);
}

TEST_F(PrefStoreTest, AbsentAndMismatchedKeysReadAsDefaults) {
    eng::PrefStore store;
    EXPECT_TRUE(store.file().empty());
    EXPECT_EQ(store.getInt("unlock"), 0);
    EXPECT_EQ(store.getFloat("vol"), 0.0f);
    EXPECT_EQ(store.getFloat("vol", 1.0f), 1.0f);
    EXPECT_EQ(store.getString("Step"), "");
    EXPECT_EQ(store.getString("Step", "none"), "none");
    EXPECT_FALSE(store.hasKey("unlock"));
    EXPECT_FALSE(store.get("unlock").has_value());

    store.setInt("i", 3);
    store.setFloat("f", 2.5f);
    // A string of digits is not parsed as a number: getInt on "12" gives 0, the default, just as
    // for a missing key.
    store.setString("s", "12");
    EXPECT_EQ(store.getFloat("i"), 0.0f);
    EXPECT_EQ(store.getFloat("i", 1.0f), 1.0f);
    EXPECT_EQ(store.getString("i", "d"), "d");
    EXPECT_EQ(store.getInt("f"), 0);
    EXPECT_EQ(store.getString("f"), "");
    EXPECT_EQ(store.getInt("s"), 0);
    EXPECT_EQ(store.getFloat("s", 4.0f), 4.0f);
    EXPECT_TRUE(store.hasKey("s"));

    // A write of another type replaces the value and its type.
    store.setFloat("i", 3.0f);
    EXPECT_EQ(store.getInt("i"), 0);
    EXPECT_EQ(store.getFloat("i"), 3.0f);

    // NaN cannot be stored faithfully; it is refused and reported.
    store.setFloat("f", std::numeric_limits<float>::quiet_NaN());
    // The refused write leaves the earlier 2.5 in place rather than removing the key.
    EXPECT_EQ(store.getFloat("f"), 2.5f);
    EXPECT_EQ(errorLinesContaining("'f'"), 1);
}

TEST_F(PrefStoreTest, CommitWritesOnlyWhatChangedInOneTransaction) {
    eng::PrefStore store(file_);
    store.commit();
    EXPECT_EQ(store.commitCount(), 0u) << "nothing changed, nothing written";

    store.setInt("unlock", 1);
    store.setFloat("vol", 0.5f);
    store.setString("Control", "wheel");
    store.commit();
    EXPECT_EQ(store.commitCount(), 1u) << "three keys, one commit";
    store.commit();
    EXPECT_EQ(store.commitCount(), 1u);

    store.setInt("unlock", 1);
    store.setFloat("vol", 0.5f);
    store.setString("Control", "wheel");
    store.commit();
    EXPECT_EQ(store.commitCount(), 1u) << "unchanged writes must not touch the file";

    // The value leaves 0.5 and comes back before the commit, so the change to "unlock" is what
    // guarantees something to write. All three writes still add up to one commit.
    store.setFloat("vol", -0.0f);
    store.setFloat("vol", 0.5f);
    store.setInt("unlock", 2);
    store.commit();
    EXPECT_EQ(store.commitCount(), 2u);

    // Same number, other type: a change.
    store.setFloat("unlock", 2.0f);
    store.commit();
    EXPECT_EQ(store.commitCount(), 3u);

    // The writing store is still open here, so this second connection sees committed data and
    // nothing that is merely pending.
    eng::PrefStore reader(file_);
    EXPECT_EQ(reader.getFloat("unlock"), 2.0f);
    EXPECT_EQ(reader.getFloat("vol"), 0.5f);
    EXPECT_EQ(reader.getString("Control"), "wheel");
}

// 0 and -0 compare equal as numbers, but they are different stored values: a write of one
// over the other is a change that must reach the file, and rewriting the same zero is not.
TEST_F(PrefStoreTest, SignedZeroWritesAreChangesByTheirBits) {
    struct ZeroCase {
        const char* name;
        float first;
        float second;
        bool changes;
    };
    const ZeroCase cases[] = {
        {"-0 over 0", 0.0f, -0.0f, true},
        {"0 over -0", -0.0f, 0.0f, true},
        {"0 over 0", 0.0f, 0.0f, false},
        {"-0 over -0", -0.0f, -0.0f, false},
    };
    for (const ZeroCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a file without "vol". The first case leaves -0 behind, and the second
        // starts by writing -0: on the old file that would be no change, and the count would be 0
        // instead of 1.
        fs::remove_all(dir_);
        {
            eng::PrefStore store(file_);
            store.setFloat("vol", c.first);
            store.commit();
            ASSERT_EQ(store.commitCount(), 1u);
            store.setFloat("vol", c.second);
            EXPECT_EQ(std::signbit(store.getFloat("vol", 1.0f)), std::signbit(c.second));
            store.commit();
            EXPECT_EQ(store.commitCount(), c.changes ? 2u : 1u);
        }
        eng::PrefStore reopened(file_);
        ASSERT_TRUE(reopened.hasKey("vol"));
        // The default of 1 makes a lost key fail here, where a default of 0 would hide it. This
        // check accepts either zero; the next one tells them apart by sign.
        EXPECT_EQ(reopened.getFloat("vol", 1.0f), 0.0f);
        EXPECT_EQ(std::signbit(reopened.getFloat("vol", 1.0f)), std::signbit(c.second));
    }
}

TEST_F(PrefStoreTest, ClearAllDeletesTheRowsAtTheNextCommit) {
    {
        eng::PrefStore store(file_);
        store.clearAll();
        store.commit();
        EXPECT_EQ(store.commitCount(), 0u) << "clearing an empty store writes nothing";
        store.setInt("unlock", 5);
        store.setString("Step", "GamePlay");
        store.commit();
        // The deletion and the later write to "vol" share one commit, which takes the count from 1
        // to 2. Their order matters: the clear must remove the two old rows without taking the
        // value set after it.
        store.clearAll();
        EXPECT_FALSE(store.hasKey("unlock"));
        store.setFloat("vol", 0.25f);
        store.commit();
        EXPECT_EQ(store.commitCount(), 2u);
    }
    eng::PrefStore reopened(file_);
    EXPECT_FALSE(reopened.hasKey("unlock"));
    EXPECT_FALSE(reopened.hasKey("Step"));
    EXPECT_EQ(reopened.getFloat("vol"), 0.25f);
}

// Keys first written during play take records made ahead; past those, and for keys longer
// than a spare holds, the store makes new ones. Either way every key keeps its own name and
// value, and a second change of each is written by the next commit.
TEST_F(PrefStoreTest, ManyNewKeysOfAnyLengthKeepTheirNamesAndValues) {
    // Key lengths run from 6 characters for i = 0 ("level0") to 124 for i = 39 ("level39" plus 117
    // times 'x'), which covers both short and long names.
    const std::vector<std::string> keys = [] {
        std::vector<std::string> made;
        for (int i = 0; i < 40; ++i) {
            made.push_back("level" + std::to_string(i) +
                           std::string(static_cast<std::size_t>(i) * 3, 'x'));
        }
        return made;
    }();
    {
        // There is no commit call here: the value reaches the file when the store is destroyed at
        // the end of the scope, and the last reopen relies on that when it expects 3.
        eng::PrefStore seeded(file_);
        seeded.setInt("unlock", 3);
    }
    {
        eng::PrefStore store(file_);
        for (std::size_t i = 0; i < keys.size(); ++i) {
            store.setInt(keys[i], static_cast<int>(i));
        }
        store.commit();
        for (std::size_t i = 0; i < keys.size(); ++i) {
            // This second round changes the type as well as the value, from int to string, so each
            // of the 40 keys is due to be written again.
            store.setString(keys[i], "v" + std::to_string(i));
        }
        store.commit();
        EXPECT_EQ(store.commitCount(), 2u);
        EXPECT_FALSE(store.hasKey("0")) << "a spare record's own name leaked into the store";
    }
    eng::PrefStore reopened(file_);
    EXPECT_EQ(reopened.getInt("unlock"), 3);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(keys[i]);
        EXPECT_EQ(reopened.getString(keys[i]), "v" + std::to_string(i));
    }
    EXPECT_EQ(errorLinesContaining(""), 0);
}

TEST_F(PrefStoreTest, FailedCommitKeepsChangesAndRetries) {
    eng::PrefStore store(file_, kShortWait);
    store.setInt("unlock", 3);
    store.commit();

    // Another connection holding the write lock makes our commits fail.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
    // IMMEDIATE takes the write lock at once. A plain BEGIN would wait for the first statement
    // that needs a lock, and the commits below would get through.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    store.setInt("unlock", 4);
    store.setString("Step", "GamePlay");
    // Both attempts fail, so the count stays at 1 from the earlier commit, while the store goes on
    // answering with the new, unsaved values.
    store.commit();
    store.commit();
    EXPECT_EQ(store.commitCount(), 1u);
    EXPECT_EQ(errorLinesContaining(file_.string()), 1) << "a run of failures is reported once";
    EXPECT_EQ(store.getInt("unlock"), 4);

    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    // No setter runs between the failures and this commit, so what it writes can come only from
    // the changes the store kept as pending.
    store.commit();
    EXPECT_EQ(store.commitCount(), 2u);
    const auto& lines = eng::Log::lines();
    ASSERT_FALSE(lines.empty()) << "the commit that got through says so";
    EXPECT_EQ(lines.back().level, eng::LogLevel::Info);
    EXPECT_NE(lines.back().text.find("after 2 failed commits"), std::string::npos);

    eng::PrefStore reader(file_);
    EXPECT_EQ(reader.getInt("unlock"), 4);
    EXPECT_EQ(reader.getString("Step"), "GamePlay");
}

TEST_F(PrefStoreTest, AWriteRefusedHalfWayLeavesTheStoreAsItWasAndTheNextCommitLands) {
    eng::PrefStore store(file_, kShortWait);
    store.setInt("unlock", 3);
    store.commit();
    // A row the file refuses (a trigger of another program's): the write stops part-way,
    // inside its transaction.
    makeDatabase(file_, "CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.value = 'bad' "
                        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // This row is acceptable to the file and is there to show that the write is all or nothing.
    // RAISE(ABORT) undoes just the failing statement and leaves the transaction open, so the store
    // has to roll back itself to keep 4 out of the file.
    store.setInt("unlock", 4);
    store.setString("Step", "bad");
    store.commit();
    EXPECT_EQ(store.commitCount(), 1u);
    {
        eng::PrefStore reader(file_, kShortWait);
        EXPECT_EQ(reader.getInt("unlock"), 3) << "nothing of the refused write reached the file";
        EXPECT_FALSE(reader.hasKey("Step"));
    }
    // Only the refused value is replaced. "unlock" is not set again, yet 4 must arrive, so a
    // failed commit may not mark any of its rows as saved.
    store.setString("Step", "GamePlay");
    store.commit();
    EXPECT_EQ(store.commitCount(), 2u) << "the next commit starts afresh";
    eng::PrefStore reader(file_);
    EXPECT_EQ(reader.getInt("unlock"), 4);
    EXPECT_EQ(reader.getString("Step"), "GamePlay");
}

TEST_F(PrefStoreTest, KilledProcessKeepsWhatWasCommitted) {
    // The fork comes before this test opens a store, because a SQLite connection must not be
    // carried across a fork. Parent and child each open their own.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        eng::PrefStore store(file_);
        store.setInt("A", 1);
        store.setString("A2", "kept");
        store.commit();
        store.setInt("B", 2);
        store.setInt("A", 99);
        // SIGKILL cannot be caught, so the store's destructor does not run. A normal exit from the
        // scope would commit B and the 99 for A. _exit is reached only if the signal fails to
        // kill, and the parent then sees a normal exit and fails the test.
        std::raise(SIGKILL);
        _exit(3);
    }
    int status = 0;
    // Waiting first ensures the child is dead, and its locks released, before the file is opened
    // again.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

    eng::PrefStore reopened(file_);
    EXPECT_TRUE(reopened.quarantined().empty());
    EXPECT_EQ(reopened.getInt("A"), 1);
    EXPECT_EQ(reopened.getString("A2"), "kept");
    EXPECT_FALSE(reopened.hasKey("B"));
    EXPECT_EQ(errorLinesContaining(""), 0);
}

// One way to produce an unusable database. make is a plain function pointer, so the lambdas in the
// table cannot capture anything and get the path as their argument.
struct CorruptCase {
    const char* name;
    void (*make)(const fs::path& file);
};

const CorruptCase kCorruptCases[] = {
    {"random bytes with a stale WAL",
     [](const fs::path& file) {
         // The fixed seed gives the same bytes on each run, so a failure can be repeated.
         std::mt19937 rng(42);
         std::string bytes(8192, '\0');
         for (char& c : bytes) {
             c = static_cast<char>(rng());
         }
         writeFile(file, bytes);
         // SQLite looks for its log under the database name plus "-wal". If this file stayed
         // behind, the fresh database at the same path would find a log that is not its own.
         writeFile(fs::path(file.string() + "-wal"), "not a wal");
     }},
    {"a text file", [](const fs::path& file) { writeFile(file, "unlock=3\nvol=1.0\n"); }},
    {"damaged table pages",
     [](const fs::path& file) {
         {
             // Closing the store writes the 400 rows, so the file is complete before its bytes are
             // read back. The values alone take 400 * 40 = 16000 bytes, more than the 12288
             // required below.
             eng::PrefStore store(file);
             for (int i = 0; i < 400; ++i) {
                 store.setString("key" + std::to_string(i), std::string(40, 'v'));
             }
         }
         std::string bytes = readFile(file);
         // A fatal failure here returns from the lambda only; the calling test goes on with its
         // own checks.
         ASSERT_GT(bytes.size(), 3 * 4096u);
         // The first 4096 bytes, including the SQLite header, stay intact, so the file still looks
         // like a database and the damage shows only further in. The pattern follows the low byte
         // of i: 0xA5 at 4096, 0xA4 at 4097, repeating every 256 bytes.
         for (std::size_t i = 4096; i < bytes.size(); ++i) {
             bytes[i] = static_cast<char>(0xA5 ^ i);
         }
         writeFile(file, bytes);
     }},
};

TEST_F(PrefStoreTest, CorruptFileIsMovedAsideAndTheStoreStartsEmpty) {
    for (const CorruptCase& c : kCorruptCases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(file_.parent_path());
        c.make(file_);
        // The old bytes must be read before the store is constructed, since its constructor moves
        // the file away.
        const std::string oldBytes = readFile(file_);
        const bool hadWal = fs::exists(file_.string() + "-wal");
        const std::string oldWal = hadWal ? readFile(file_.string() + "-wal") : "";
        // Drops what earlier cases logged, so that the counts of 1 below refer to this case.
        eng::Log::clearLines();

        std::uint64_t commits = 0;
        {
            eng::PrefStore store(file_);
            EXPECT_EQ(errorLinesContaining(file_.string()), 1);
            const fs::path moved = store.quarantined();
            ASSERT_FALSE(moved.empty());
            // regex_match tests the whole name: a further group of digits after a dash may follow
            // the two fixed ones, but nothing else.
            EXPECT_TRUE(std::regex_match(moved.filename().string(),
                                         std::regex(R"(prefs\.db\.corrupt-\d{8}-\d{6}(-\d+)?)")))
                << moved;
            EXPECT_EQ(errorLinesContaining(moved.string()), 1);
            EXPECT_EQ(readFile(moved), oldBytes);
            if (hadWal) {
                EXPECT_EQ(readFile(moved.string() + "-wal"), oldWal);
            }
            // The old contents mention these keys, in the text file and the damaged table, so
            // finding one would mean that data was carried over from the bad file.
            EXPECT_FALSE(store.hasKey("unlock"));
            EXPECT_FALSE(store.hasKey("key0"));

            store.setInt("unlock", 2);
            store.commit();
            commits = store.commitCount();
        }
        EXPECT_EQ(commits, 1u);
        eng::Log::clearLines();
        eng::PrefStore reopened(file_);
        EXPECT_TRUE(reopened.quarantined().empty());
        EXPECT_EQ(reopened.getInt("unlock"), 2);
        EXPECT_EQ(errorLinesContaining(""), 0);
    }
}

TEST_F(PrefStoreTest, UncreatableFileLeavesAWorkingInMemoryStore) {
    // A regular file where the directory should be: nothing can be created below it.
    fs::create_directories(dir_);
    // A path below a regular file cannot be created by any user, whereas directory permissions
    // would not stop a test run as root.
    writeFile(dir_ / "blocker", "x");
    const fs::path file = dir_ / "blocker" / "prefs.db";

    eng::PrefStore store(file);
    EXPECT_EQ(errorLinesContaining(file.string()), 1);
    // Failing to create a file is not treated as corruption: nothing is moved aside, and the
    // blocking file keeps its contents.
    EXPECT_TRUE(store.quarantined().empty());
    EXPECT_EQ(readFile(dir_ / "blocker"), "x");

    store.setInt("unlock", 4);
    // Without a file this commit writes nothing and is not counted, but the value stays readable
    // in memory.
    store.commit();
    EXPECT_EQ(store.getInt("unlock"), 4);
    EXPECT_EQ(store.commitCount(), 0u);
    EXPECT_EQ(errorLinesContaining(""), 1) << "commits in memory-only mode are silent";
}

} // namespace
