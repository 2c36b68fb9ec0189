#pragma once

// The player's key-value preference store: string keys holding an int, a float or a string.
//
// Every value lives in memory; reads never touch the disk. Writes mark their key dirty and
// commit() writes all dirty keys in one SQLite transaction (WAL journal, synchronous=NORMAL),
// so a killed process loses at most the changes made since the last commit. The engine
// commits at the end of every frame and at quit; a frame that changed nothing does no I/O.
//
// Only a file that SQLite proves corrupt (not a database, or failing its integrity check) is
// moved aside, and the store starts empty at the original path. Everything else keeps the
// file as it is and the values in memory:
// - a lock held by another program is waited for (busy timeout); if it outlasts the wait, the
//   store plays with the values read so far and writes nothing this run, so that no stored
//   value is overwritten with one computed from a default;
// - a folder or disk that refuses writes (read-only, full) keeps the values read and retries
//   the writes at later commits;
// - a malformed row is skipped (that key reads as absent), the other rows load;
// - a file that is not this game's store (another database, another layout, not a regular
//   file) is left untouched and the store runs in memory only.
// Each case is reported once through eng::Log::error; nothing throws. Main thread only.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

using PrefValue = std::variant<int, float, std::string>;

class PrefStore {
public:
    // In memory only (no file).
    PrefStore();
    // How long the open and the last commit (at quit) wait for another program's lock on the
    // file. A commit during play waits at most kFrameBusyWait: a lock that outlasts it leaves
    // the changes in memory for the next frame's commit, so no frame waits on the store.
    static constexpr std::chrono::milliseconds kBusyTimeout{2000};
    static constexpr std::chrono::milliseconds kFrameBusyWait{2};

    // Opens or creates the SQLite file (and its parent directories).
    explicit PrefStore(std::filesystem::path file,
                       std::chrono::milliseconds busyTimeout = kBusyTimeout);
    // Commits pending changes, waiting the full busy timeout for a lock.
    ~PrefStore();

    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;

    // Reads of an absent key, or of a key holding another type, give the default.
    int getInt(const std::string& key) const;
    float getFloat(const std::string& key) const;
    float getFloat(const std::string& key, float def) const;
    std::string getString(const std::string& key) const;
    std::string getString(const std::string& key, const std::string& def) const;

    // A write of the type and value already held marks nothing dirty; floats are the same
    // only when their bits are, so -0 over 0 (or 0 over -0) is a change that gets stored. A
    // NaN float is refused with an error line (SQLite would store it as NULL).
    void setInt(const std::string& key, int v);
    void setFloat(const std::string& key, float v);
    void setString(const std::string& key, const std::string& v);

    std::optional<PrefValue> get(const std::string& key) const;
    bool hasKey(const std::string& key) const;

    // Writes every key changed since the last commit in ONE transaction; no I/O at all when
    // nothing changed. Waits at most kFrameBusyWait for a lock. On failure (a lock held, a
    // full disk) the keys stay dirty and the next commit retries; only the
    // first failure of a run of failures is logged, so a full disk does not flood the log.
    void commit();

    // Removes every key (test and scenario setup only; the game never does). The rows are
    // deleted by the next commit.
    void clearAll();

    // Commits that actually wrote.
    std::uint64_t commitCount() const { return commitCount_; }
    // Empty for an in-memory store.
    const std::filesystem::path& file() const { return file_; }
    // Where a corrupt file was moved at open; empty otherwise.
    const std::filesystem::path& quarantined() const { return quarantined_; }
    // True when this run never writes the file: no file at all, a file that could not be read
    // completely, or one that is not this game's store.
    bool memoryOnly() const { return memoryOnly_; }

private:
    enum class Trouble { None, Corrupt, Locked, Unavailable, Foreign };

    static Trouble troubleOf(int sqliteCode);
    // The last SQLite failure: its message in `problem`, its kind as the result.
    Trouble failure(std::string& problem) const;
    static std::optional<std::pair<std::string, PrefValue>> readRow(sqlite3_stmt* row);
    Trouble openAndLoad(std::string& problem);
    // `name` is the file by default, or a URI naming it.
    bool openConnection(int flags, std::string& problem, const std::string& name = {});
    Trouble load(std::string& problem);
    bool setUpWriting(std::string& problem);
    bool prepareWriting(std::string& problem);
    bool write(std::string& problem);
    bool quarantine(std::string& problem);
    void startAfterQuarantine(const std::string& problem);
    void close();
    void set(const std::string& key, PrefValue v);

    std::filesystem::path file_;
    std::filesystem::path quarantined_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    using Values = std::map<std::string, PrefValue>;
    // Records made before play for keys first written during it (a fresh data folder's first
    // progress write lands mid-level), so a new key of up to kSpareKeyLength characters
    // allocates nothing while spares last.
    static constexpr std::size_t kSpareKeys = 32;
    static constexpr std::size_t kSpareKeyLength = 48;
    static std::vector<Values::node_type> makeSpareKeys();
    // Room in dirty_ for every key held and every spare to change at once.
    void reserveDirty();

    Values values_;
    std::vector<Values::node_type> spareKeys_ = makeSpareKeys();
    std::vector<const std::string*> dirty_; // keys of values_ changed since the last commit
    bool clearPending_ = false;
    std::uint64_t commitCount_ = 0;
    std::uint64_t failedCommits_ = 0;
    std::chrono::milliseconds busyTimeout_{kBusyTimeout};
    // The wait of the connection's busy handler now: busyTimeout_ while opening and at the
    // last commit, the frame's wait in between.
    std::chrono::milliseconds wait_{kBusyTimeout};
    void setWait(std::chrono::milliseconds wait);
    bool memoryOnly_ = true;
    bool writerReady_ = false;
};

} // namespace eng
