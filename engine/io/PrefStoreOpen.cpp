// The preference store's open path: reading the file, telling corruption from a lock or a
// refusing disk, and moving a corrupt file aside.
#include "engine/io/DataFiles.h"
#include "engine/io/Log.h"
#include "engine/io/PrefStore.h"
#include "engine/io/PrefStoreSql.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <system_error>

namespace eng {

using namespace prefsql;

namespace {

namespace fs = std::filesystem;

// SQLite keeps these beside the database; a stale one must not meet a fresh file.
constexpr const char* kSidecars[] = {"-wal", "-shm", "-journal"};

// SQLite reports every damaged page on its own line; a log line wants a short summary.
std::string oneLine(const std::string& text) {
    // The length is checked before each append, so exactly 160 characters come back whole. A
    // newline met at 159 makes 161, and with the dots the longest result is 164.
    constexpr std::size_t kMaxLength = 160;
    std::string line;
    for (const char c : text) {
        if (line.size() >= kMaxLength) {
            return line + "...";
        }
        line += c == '\n' ? std::string("; ") : std::string(1, c);
    }
    return line;
}

// Missing and Database leave `problem` alone; the other three fill it. The names do not line up
// with Trouble: openAndLoad turns Header::Foreign into Trouble::Corrupt, and NotAFile into
// Trouble::Foreign.
enum class Header { Missing, Database, Foreign, NotAFile, Unreadable };

// Checked before SQLite sees the file: SQLite resets a -wal it finds beside a damaged file,
// which would wipe what the quarantine is meant to keep. A FIFO or a directory is never
// opened (opening a FIFO would wait for a writer).
Header readHeader(const fs::path& file, std::string& problem) {
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    // fs::status follows links, so a dangling symlink counts as Missing here although anythingAt
    // would see it.
    if (!fs::exists(status)) {
        return Header::Missing;
    }
    if (!fs::is_regular_file(status)) {
        problem = "not a regular file";
        return Header::NotAFile;
    }
    static constexpr char kMagic[] = "SQLite format 3";
    // sizeof counts the terminating NUL, so 15 characters make the 16 bytes that open an SQLite
    // file. The buffer starts zeroed because a short file fills only part of it.
    char header[sizeof kMagic] = {};
    std::ifstream in(file, std::ios::binary);
    in.read(header, sizeof header);
    // Reaching the end early sets failbit but not badbit, so a short file is not a read error and
    // goes on to the checks below.
    if (!in.is_open() || in.bad()) {
        problem = "read error";
        return Header::Unreadable;
    }
    // SQLite takes an empty file for a new database, so it must not be quarantined; load() then
    // finds no tables and reports no trouble.
    if (in.gcount() == 0) {
        return Header::Database;
    }
    if (std::memcmp(header, kMagic, sizeof kMagic) != 0) {
        problem = "file is not a database";
        return Header::Foreign;
    }
    return Header::Database;
}

// "file:/path?immutable=1", with the characters a URI reserves escaped.
std::string immutableUri(const fs::path& file) {
    std::string uri = "file:";
    for (const char c : fs::absolute(file).string()) {
        // An unescaped '?' would start the query part early, and a '%' already in the name would
        // be decoded. '#' is 0x23, so its two halves give "%23".
        if (c == '%' || c == '?' || c == '#') {
            static constexpr char kHex[] = "0123456789ABCDEF";
            uri += '%';
            uri += kHex[(static_cast<unsigned char>(c) >> 4) & 0xF];
            uri += kHex[static_cast<unsigned char>(c) & 0xF];
        } else {
            uri += c;
        }
    }
    return uri + "?immutable=1";
}

fs::path withSuffix(fs::path p, const char* suffix) {
    p += suffix;
    return p;
}

// Looks at the entry itself without following links, so a dangling symlink counts as something
// being there.
bool anythingAt(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

} // namespace

// Loads the values, then settles how the run saves. memoryOnly_ gives up saving for this run;
// failedCommits_ = 1 with memoryOnly_ false leaves the store open to a retry.
PrefStore::PrefStore(std::filesystem::path file, std::chrono::milliseconds busyTimeout)
    : file_(std::move(file)), busyTimeout_(busyTimeout), wait_(busyTimeout) {
    memoryOnly_ = false;
    std::string problem;
    const Trouble trouble = openAndLoad(problem);
    // Opened (or not): from here on a lock is waited for no longer than a frame can afford.
    struct PlayWait {
        PrefStore& store;
        // Runs at each return below, so setUpWriting and startAfterQuarantine still wait the full
        // busyTimeout_. The min keeps a busyTimeout_ that is already shorter than kFrameBusyWait.
        ~PlayWait() { store.setWait(std::min(store.busyTimeout_, kFrameBusyWait)); }
    } playWait{*this};
    reserveDirty();
    // After a load that failed part way this counts the partial set, which the Locked case and the
    // unreadable-file case go on playing with.
    const std::string read = std::to_string(values_.size()) + " values read";
    switch (trouble) {
    case Trouble::None:
        if (!setUpWriting(problem)) {
            Log::error("cannot write preference store " + quoted(file_) + ": " + problem +
                       "; keeping preferences in memory and retrying");
            failedCommits_ = 1;
        }
        return;
    case Trouble::Locked:
        close();
        memoryOnly_ = true;
        Log::error("preference store " + quoted(file_) + " is locked by another program (" +
                   problem + "); playing with the " + read + ", changes are not saved this run");
        return;
    case Trouble::Unavailable:
        close();
        // With nothing at the path there is no stored data a later write could damage, so
        // memoryOnly_ stays false. A file that exists but cannot be read takes the branch below
        // instead.
        if (!anythingAt(file_)) {
            Log::error("cannot create preference store " + quoted(file_) + ": " + problem +
                       "; keeping preferences in memory and retrying");
            failedCommits_ = 1;
            return;
        }
        memoryOnly_ = true;
        Log::error("preference store " + quoted(file_) + " cannot be read (" + problem +
                   "); playing with the " + read + ", changes are not saved this run");
        return;
    case Trouble::Foreign:
        close();
        values_.clear();
        memoryOnly_ = true;
        Log::error(quoted(file_) + " is not this game's preference store (" + problem +
                   "); leaving it untouched and keeping preferences in memory only");
        return;
    case Trouble::Corrupt:
        // The connection is closed before the move, so the files are not renamed while this store
        // still has them open.
        close();
        values_.clear();
        startAfterQuarantine(problem);
        return;
    }
}

void PrefStore::startAfterQuarantine(const std::string& problem) {
    std::string moveProblem;
    // False can also mean that the main file moved and a sidecar did not. Opening a fresh database
    // beside that leftover would bring the two together, so the store stays in memory.
    if (!quarantine(moveProblem)) {
        memoryOnly_ = true;
        Log::error("preference store " + quoted(file_) + " is corrupt (" + problem +
                   ") and cannot be moved aside (" + moveProblem +
                   "); keeping preferences in memory only");
        return;
    }
    Log::error("preference store " + quoted(file_) + " is corrupt (" + problem + "); moved it to " +
               quoted(quarantined_) + " and starting empty");
    std::string freshProblem;
    // setUpWriting runs only after a clean open. Any trouble here, even Corrupt, ends in the same
    // retry state, so there is no second quarantine and no loop.
    if (openAndLoad(freshProblem) != Trouble::None || !setUpWriting(freshProblem)) {
        close();
        values_.clear();
        failedCommits_ = 1;
        Log::error("cannot create preference store " + quoted(file_) + ": " + freshProblem +
                   "; keeping preferences in memory and retrying");
    }
}

// Without a connection the value is only remembered; openConnection applies it to the next one.
void PrefStore::setWait(std::chrono::milliseconds wait) {
    wait_ = wait;
    if (db_ != nullptr) {
        sqlite3_busy_timeout(db_, static_cast<int>(wait_.count()));
    }
}

bool PrefStore::openConnection(int flags, std::string& problem, const std::string& name) {
    close();
    // One arm is a temporary, so the whole expression is one, and binding it to the reference
    // keeps it alive through the open call.
    const std::string& target = name.empty() ? file_.string() : name;
    if (sqlite3_open_v2(target.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        // SQLite hands back a handle even when opening fails, unless it could not allocate one.
        // The message lives in that handle, so it is read before close().
        problem = db_ == nullptr ? std::string("out of memory") : errorOf(db_);
        close();
        return false;
    }
    sqlite3_extended_result_codes(db_, 1);
    // The timeout belongs to the connection, so each reopening has to set it again.
    sqlite3_busy_timeout(db_, static_cast<int>(wait_.count()));
    return true;
}

// Tries up to three ways in: read-write, read-only, then immutable. Only Unavailable moves on to
// the next; a lock, corruption or a foreign database is a final answer at once.
PrefStore::Trouble PrefStore::openAndLoad(std::string& problem) {
    std::error_code ec;
    if (file_.has_parent_path()) {
        // A failure here shows up as the open error below.
        fs::create_directories(file_.parent_path(), ec);
    }
    switch (readHeader(file_, problem)) {
    case Header::Foreign:
        return Trouble::Corrupt;
    case Header::NotAFile:
        return Trouble::Foreign;
    case Header::Unreadable:
        return Trouble::Unavailable;
    case Header::Missing:
    case Header::Database:
        break;
    }
    if (!openConnection(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, problem)) {
        return Trouble::Unavailable;
    }
    const Trouble trouble = load(problem);
    // If the file still does not exist, creating it failed and there is nothing to read, so a
    // read-only attempt is pointless.
    if (trouble != Trouble::Unavailable || !anythingAt(file_)) {
        return trouble;
    }
    // A read-only folder cannot hold the lock files a writer needs; a reader can do without.
    values_.clear();
    // Kept apart so that `problem` still tells why read-write failed if the read-only open fails
    // too.
    std::string readOnlyProblem;
    if (!openConnection(SQLITE_OPEN_READONLY, readOnlyProblem)) {
        return Trouble::Unavailable;
    }
    Trouble again = load(readOnlyProblem);
    const fs::path wal = withSuffix(file_, "-wal");
    // Immutable mode ignores the log, so a log with content rules it out. If its size cannot be
    // read, file_size returns the largest value, not 0, and the log counts as filled.
    if (again == Trouble::Unavailable && (!anythingAt(wal) || fs::file_size(wal, ec) == 0)) {
        // Without a -shm file SQLite will not even read a WAL database; with no log to replay,
        // the main file alone holds every committed value and can be read as it stands.
        values_.clear();
        if (!openConnection(SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, readOnlyProblem,
                            immutableUri(file_))) {
            return Trouble::Unavailable;
        }
        again = load(readOnlyProblem);
    }
    if (again != Trouble::None) {
        problem = readOnlyProblem;
    }
    return again;
}

PrefStore::Trouble PrefStore::troubleOf(int code) {
    // The low byte of an extended code is its primary code: SQLITE_BUSY_SNAPSHOT is 517, and 517 &
    // 0xff is 5, SQLITE_BUSY.
    switch (code & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return Trouble::Corrupt;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Trouble::Locked;
    default:
        return Trouble::Unavailable;
    }
}

// Must run before another call on db_ replaces the error it reads.
PrefStore::Trouble PrefStore::failure(std::string& problem) const {
    problem = errorOf(db_);
    return troubleOf(sqlite3_extended_errcode(db_));
}

// Reads and checks the whole file. Values read before a failure stay in values_.
PrefStore::Trouble PrefStore::load(std::string& problem) {
    // SQLite reads lazily: this is where "file is not a database" or a lock first shows.
    Statement check = prepare(db_, "PRAGMA integrity_check", problem);
    if (!check) {
        return failure(problem);
    }
    if (sqlite3_step(check.get()) != SQLITE_ROW) {
        return failure(problem);
    }
    // An intact database answers with the single row "ok", so the first row is enough to decide.
    if (const std::string verdict = columnText(check.get(), 0); verdict != "ok") {
        problem = "integrity check failed: " + oneLine(verdict);
        return Trouble::Corrupt;
    }
    // The check was stepped to a row but not to its end; finalizing it here stops it from holding
    // its read open through the queries below.
    check.reset();

    Statement tables = prepare(db_, "SELECT name FROM sqlite_master WHERE type = 'table'", problem);
    if (!tables) {
        return failure(problem);
    }
    bool hasPrefs = false;
    bool hasOther = false;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(tables.get())) == SQLITE_ROW) {
        (columnText(tables.get(), 0) == "prefs" ? hasPrefs : hasOther) = true;
    }
    if (rc != SQLITE_DONE) {
        return failure(problem);
    }
    if (!hasPrefs) {
        // No tables at all is a new or empty file, which is a valid start with no values.
        if (hasOther) {
            problem = "a database without a prefs table";
            return Trouble::Foreign;
        }
        return Trouble::None;
    }

    Statement rows = prepare(db_, "SELECT key, type, value FROM prefs", problem);
    if (!rows) {
        // A missing column fails as a plain SQL error, which troubleOf files under Unavailable, so
        // that result is read here as a wrong layout. Corruption and locks keep their own meaning.
        if (troubleOf(sqlite3_extended_errcode(db_)) != Trouble::Unavailable) {
            return failure(problem);
        }
        problem = "a prefs table of another layout: " + problem;
        return Trouble::Foreign;
    }
    std::size_t skipped = 0;
    std::string firstSkipped;
    while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
        if (std::optional<std::pair<std::string, PrefValue>> row = readRow(rows.get())) {
            // If a key turns up twice, the later row wins.
            values_.insert_or_assign(std::move(row->first), std::move(row->second));
        } else if (skipped++ == 0) {
            // The row has not been stepped past, so its key can still be read after readRow turned
            // it down.
            firstSkipped = sqlite3_column_type(rows.get(), 0) == SQLITE_TEXT
                               ? "key '" + columnText(rows.get(), 0) + "'"
                               : std::string("a row without a text key");
        }
    }
    if (rc != SQLITE_DONE) {
        return failure(problem);
    }
    if (skipped > 0) {
        Log::error("preference store " + quoted(file_) + ": skipped " + std::to_string(skipped) +
                   " malformed row" + (skipped == 1 ? "" : "s") + " (first: " + firstSkipped +
                   ", a value that does not match its type); the other values are kept");
    }
    return Trouble::None;
}

// The storage class must match the type code, with no conversion by SQLite: an integer 3 stored
// under kTypeFloat gives nullopt, and load() counts it as malformed.
std::optional<std::pair<std::string, PrefValue>> PrefStore::readRow(sqlite3_stmt* row) {
    if (sqlite3_column_type(row, 0) != SQLITE_TEXT ||
        sqlite3_column_type(row, 1) != SQLITE_INTEGER) {
        return std::nullopt;
    }
    std::string key = columnText(row, 0);
    const sqlite3_int64 type = sqlite3_column_int64(row, 1);
    const int storage = sqlite3_column_type(row, 2);
    if (type == kTypeInt && storage == SQLITE_INTEGER) {
        const sqlite3_int64 v = sqlite3_column_int64(row, 2);
        // A value outside int, such as 2147483648 where int has 32 bits, is skipped instead of
        // being narrowed to a different number.
        if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) {
            return std::pair{std::move(key), PrefValue(static_cast<int>(v))};
        }
    } else if (type == kTypeFloat && storage == SQLITE_FLOAT) {
        const double v = sqlite3_column_double(row, 2);
        // Infinities pass through. A finite 1e39 lies beyond float's maximum of about 3.4e38,
        // where the cast would be undefined, so the row is skipped.
        if (!std::isfinite(v) || std::abs(v) <= std::numeric_limits<float>::max()) {
            return std::pair{std::move(key), PrefValue(static_cast<float>(v))};
        }
    } else if (type == kTypeString && storage == SQLITE_TEXT) {
        return std::pair{std::move(key), PrefValue(columnText(row, 2))};
    }
    return std::nullopt;
}

bool PrefStore::quarantine(std::string& problem) {
    const std::optional<fs::path> moved = moveAside(file_, problem);
    if (!moved) {
        return false;
    }
    const fs::path target = *moved;
    // Set before the sidecars move, so it names the moved file even if this returns false below.
    quarantined_ = target;
    std::error_code ec;
    for (const char* suffix : kSidecars) {
        const fs::path sidecar = withSuffix(file_, suffix);
        if (!anythingAt(sidecar)) {
            continue;
        }
        // The sidecars take the new name plus their own suffix, since SQLite finds a log by the
        // database's name; the moved set still belongs together.
        fs::rename(sidecar, withSuffix(target, suffix), ec);
        if (ec) {
            problem = "moving " + quoted(sidecar) + ": " + ec.message();
            return false;
        }
    }
    return true;
}

} // namespace eng
