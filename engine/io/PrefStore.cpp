#include "engine/io/PrefStore.h"

#include "engine/io/Log.h"

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <fstream>
#include <limits>
#include <memory>
#include <sqlite3.h>
#include <system_error>

namespace eng {

namespace {

namespace fs = std::filesystem;

// Type codes in the `type` column.
constexpr int kTypeInt = 0;
constexpr int kTypeFloat = 1;
constexpr int kTypeString = 2;

// SQLite keeps these beside the database; a stale one must not meet a fresh file.
constexpr const char* kSidecars[] = {"-wal", "-shm", "-journal"};

using Statement = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

// Strings here are built by appending: g++ 12 at -O2 reports a false -Wrestrict for
// "literal" + std::string, which breaks Release builds.
std::string quoted(const fs::path& p) {
    std::string out = "'";
    out += p.string();
    out += '\'';
    return out;
}

std::string errorOf(sqlite3* db) {
    std::string text = sqlite3_errmsg(db);
    if (const int sys = sqlite3_system_errno(db); sys != 0) {
        text += " (" + std::generic_category().message(sys) + ")";
    }
    return text;
}

Statement prepare(sqlite3* db, const char* sql, std::string& problem) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) {
        problem = errorOf(db);
    }
    return Statement(raw, &sqlite3_finalize);
}

bool exec(sqlite3* db, const char* sql, std::string& problem) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        problem = errorOf(db);
        return false;
    }
    return true;
}

// Runs a statement that returns no rows and readies it for the next use.
bool run(sqlite3* db, sqlite3_stmt* stmt, std::string& problem) {
    const bool done = sqlite3_step(stmt) == SQLITE_DONE;
    if (!done) {
        problem = errorOf(db);
    }
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return done;
}

std::string columnText(sqlite3_stmt* stmt, int col) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
    return text == nullptr ? std::string() : std::string(text, sqlite3_column_bytes(stmt, col));
}

// SQLite reports every damaged page on its own line; a log line wants a short summary.
std::string oneLine(const std::string& text) {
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

// Same type and same value; floats compare by bits so that -0 vs 0 is a change.
bool sameValue(const PrefValue& a, const PrefValue& b) {
    if (a.index() != b.index()) {
        return false;
    }
    if (const float* f = std::get_if<float>(&a)) {
        return std::bit_cast<std::uint32_t>(*f) == std::bit_cast<std::uint32_t>(std::get<float>(b));
    }
    return a == b;
}

// "<file>.corrupt-YYYYmmdd-HHMMSS", with "-N" added if that name is taken.
fs::path quarantineTarget(const fs::path& file) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    fs::path base = file;
    base += ".corrupt-";
    base += stamp;
    fs::path target = base;
    std::error_code ec;
    for (int n = 1; fs::exists(fs::symlink_status(target, ec)); ++n) {
        target = base;
        target += "-";
        target += std::to_string(n);
    }
    return target;
}

// Checked before SQLite sees the file: SQLite resets a -wal it finds beside a damaged file,
// which would wipe what the quarantine is meant to keep.
bool hasForeignHeader(const fs::path& file, std::string& problem) {
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    if (!fs::exists(status)) {
        return false;
    }
    if (!fs::is_regular_file(status)) {
        problem = "not a regular file";
        return true;
    }
    static constexpr char kMagic[] = "SQLite format 3";
    char header[sizeof kMagic] = {};
    std::ifstream in(file, std::ios::binary);
    in.read(header, sizeof header);
    if (in.gcount() == 0 && !in.bad()) {
        return false;
    }
    if (in.bad()) {
        problem = "read error";
        return true;
    }
    if (std::memcmp(header, kMagic, sizeof kMagic) != 0) {
        problem = "file is not a database";
        return true;
    }
    return false;
}

fs::path withSuffix(fs::path p, const char* suffix) {
    p += suffix;
    return p;
}

} // namespace

PrefStore::PrefStore() = default;

PrefStore::PrefStore(std::filesystem::path file) : file_(std::move(file)) {
    std::string problem;
    if (open(problem) && load(problem)) {
        if (!prepareWriting(problem)) {
            Log::error("cannot write preference store " + quoted(file_) + ": " + problem +
                       "; keeping preferences in memory only");
            close();
        }
        return;
    }
    close();
    values_.clear();

    std::error_code ec;
    if (!fs::exists(fs::symlink_status(file_, ec))) {
        Log::error("cannot create preference store " + quoted(file_) + ": " + problem +
                   "; keeping preferences in memory only");
        return;
    }
    std::string moveProblem;
    if (!quarantine(moveProblem)) {
        Log::error("preference store " + quoted(file_) + " is unreadable (" + problem +
                   ") and cannot be moved aside (" + moveProblem +
                   "); keeping preferences in memory only");
        return;
    }
    Log::error("preference store " + quoted(file_) + " is unreadable (" + problem +
               "); moved it to " + quoted(quarantined_) + " and starting empty");
    std::string freshProblem;
    if (!(open(freshProblem) && load(freshProblem) && prepareWriting(freshProblem))) {
        close();
        values_.clear();
        Log::error("cannot create preference store " + quoted(file_) + ": " + freshProblem +
                   "; keeping preferences in memory only");
    }
}

PrefStore::~PrefStore() {
    commit();
    close();
}

bool PrefStore::open(std::string& problem) {
    std::error_code ec;
    if (file_.has_parent_path()) {
        // A failure here shows up as the open error below.
        fs::create_directories(file_.parent_path(), ec);
    }
    if (hasForeignHeader(file_, problem)) {
        return false;
    }
    if (sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        problem = db_ == nullptr ? std::string("out of memory") : errorOf(db_);
        return false;
    }
    return true;
}

// Reads and checks the whole file; any surprise counts as corruption.
bool PrefStore::load(std::string& problem) {
    // SQLite reads lazily: this is where "file is not a database" first shows.
    Statement check = prepare(db_, "PRAGMA integrity_check", problem);
    if (!check) {
        return false;
    }
    if (sqlite3_step(check.get()) != SQLITE_ROW) {
        problem = errorOf(db_);
        return false;
    }
    if (const std::string verdict = columnText(check.get(), 0); verdict != "ok") {
        problem = "integrity check failed: " + oneLine(verdict);
        return false;
    }

    Statement tables = prepare(db_, "SELECT name FROM sqlite_master WHERE type = 'table'", problem);
    if (!tables) {
        return false;
    }
    bool hasPrefs = false;
    bool hasOther = false;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(tables.get())) == SQLITE_ROW) {
        (columnText(tables.get(), 0) == "prefs" ? hasPrefs : hasOther) = true;
    }
    if (rc != SQLITE_DONE) {
        problem = errorOf(db_);
        return false;
    }
    if (!hasPrefs) {
        if (hasOther) {
            problem = "a database without a prefs table";
            return false;
        }
        return true;
    }

    Statement rows = prepare(db_, "SELECT key, type, value FROM prefs", problem);
    if (!rows) {
        problem = "unexpected prefs table: " + problem;
        return false;
    }
    while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
        sqlite3_stmt* row = rows.get();
        if (sqlite3_column_type(row, 0) != SQLITE_TEXT ||
            sqlite3_column_type(row, 1) != SQLITE_INTEGER) {
            problem = "a row with a malformed key or type";
            return false;
        }
        std::string key = columnText(row, 0);
        const int type = sqlite3_column_int(row, 1);
        const int storage = sqlite3_column_type(row, 2);
        if (type == kTypeInt && storage == SQLITE_INTEGER) {
            const sqlite3_int64 v = sqlite3_column_int64(row, 2);
            if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) {
                values_.insert_or_assign(std::move(key), static_cast<int>(v));
                continue;
            }
        } else if (type == kTypeFloat && storage == SQLITE_FLOAT) {
            const double v = sqlite3_column_double(row, 2);
            if (!std::isfinite(v) || std::abs(v) <= std::numeric_limits<float>::max()) {
                values_.insert_or_assign(std::move(key), static_cast<float>(v));
                continue;
            }
        } else if (type == kTypeString && storage == SQLITE_TEXT) {
            values_.insert_or_assign(std::move(key), columnText(row, 2));
            continue;
        }
        problem = "key '" + key + "' holds a value that does not match its type";
        return false;
    }
    if (rc != SQLITE_DONE) {
        problem = errorOf(db_);
        return false;
    }
    return true;
}

bool PrefStore::prepareWriting(std::string& problem) {
    Statement mode = prepare(db_, "PRAGMA journal_mode = WAL", problem);
    if (!mode) {
        return false;
    }
    if (sqlite3_step(mode.get()) != SQLITE_ROW) {
        problem = errorOf(db_);
        return false;
    }
    // WAL with NORMAL survives a killed process and never corrupts on power loss; a file system
    // without WAL support keeps the rollback journal, which needs FULL for the same promise.
    const bool wal = columnText(mode.get(), 0) == "wal";
    if (!exec(db_, wal ? "PRAGMA synchronous = NORMAL" : "PRAGMA synchronous = FULL", problem) ||
        !exec(db_,
              "CREATE TABLE IF NOT EXISTS prefs("
              "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value NOT NULL)",
              problem)) {
        return false;
    }
    const char* upsertSql = "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)";
    if (sqlite3_prepare_v2(db_, upsertSql, -1, &upsert_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_, "DELETE FROM prefs", -1, &deleteAll_, nullptr) != SQLITE_OK) {
        problem = errorOf(db_);
        return false;
    }
    return true;
}

bool PrefStore::quarantine(std::string& problem) {
    const fs::path target = quarantineTarget(file_);
    std::error_code ec;
    fs::rename(file_, target, ec);
    if (ec) {
        problem = ec.message();
        return false;
    }
    quarantined_ = target;
    for (const char* suffix : kSidecars) {
        const fs::path sidecar = withSuffix(file_, suffix);
        if (!fs::exists(fs::symlink_status(sidecar, ec))) {
            continue;
        }
        fs::rename(sidecar, withSuffix(target, suffix), ec);
        if (ec) {
            problem = "moving " + quoted(sidecar) + ": " + ec.message();
            return false;
        }
    }
    return true;
}

void PrefStore::close() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(deleteAll_);
    upsert_ = nullptr;
    deleteAll_ = nullptr;
    sqlite3_close(db_);
    db_ = nullptr;
}

bool PrefStore::write(std::string& problem) {
    if (!exec(db_, "BEGIN IMMEDIATE", problem)) {
        return false;
    }
    bool ok = !clearPending_ || run(db_, deleteAll_, problem);
    for (auto it = dirty_.begin(); ok && it != dirty_.end(); ++it) {
        const std::string& key = *it;
        const PrefValue& value = values_.at(key);
        sqlite3_bind_text64(upsert_, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        if (const int* i = std::get_if<int>(&value)) {
            sqlite3_bind_int(upsert_, 2, kTypeInt);
            sqlite3_bind_int(upsert_, 3, *i);
        } else if (const float* f = std::get_if<float>(&value)) {
            sqlite3_bind_int(upsert_, 2, kTypeFloat);
            sqlite3_bind_double(upsert_, 3, *f);
        } else {
            const std::string& s = std::get<std::string>(value);
            sqlite3_bind_int(upsert_, 2, kTypeString);
            sqlite3_bind_text64(upsert_, 3, s.data(), s.size(), SQLITE_STATIC, SQLITE_UTF8);
        }
        ok = run(db_, upsert_, problem);
    }
    if (ok && exec(db_, "COMMIT", problem)) {
        return true;
    }
    // A failed COMMIT leaves the transaction open; nothing of it may reach the file.
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

void PrefStore::commit() {
    if (dirty_.empty() && !clearPending_) {
        return;
    }
    if (db_ == nullptr) {
        dirty_.clear();
        clearPending_ = false;
        return;
    }
    std::string problem;
    if (!write(problem)) {
        if (failedCommits_++ == 0) {
            Log::error("cannot write preference store " + quoted(file_) + ": " + problem +
                       "; will retry");
        }
        return;
    }
    if (failedCommits_ > 0) {
        Log::info("preference store " + quoted(file_) + " written again after " +
                  std::to_string(failedCommits_) + " failed commits");
        failedCommits_ = 0;
    }
    dirty_.clear();
    clearPending_ = false;
    ++commitCount_;
}

void PrefStore::clearAll() {
    // Every row in the file is in values_, so an empty store has nothing to delete.
    if (!values_.empty()) {
        clearPending_ = true;
    }
    values_.clear();
    dirty_.clear();
}

void PrefStore::set(const std::string& key, PrefValue v) {
    const auto it = values_.find(key);
    if (it != values_.end() && sameValue(it->second, v)) {
        return;
    }
    values_.insert_or_assign(key, std::move(v));
    dirty_.insert(key);
}

void PrefStore::setInt(const std::string& key, int v) {
    set(key, v);
}

void PrefStore::setFloat(const std::string& key, float v) {
    if (std::isnan(v)) {
        Log::error("preference '" + key + "' not written: NaN cannot be stored");
        return;
    }
    set(key, v);
}

void PrefStore::setString(const std::string& key, const std::string& v) {
    set(key, v);
}

std::optional<PrefValue> PrefStore::get(const std::string& key) const {
    const auto it = values_.find(key);
    if (it == values_.end()) {
        return std::nullopt;
    }
    return it->second;
}

bool PrefStore::hasKey(const std::string& key) const {
    return values_.contains(key);
}

int PrefStore::getInt(const std::string& key) const {
    const auto it = values_.find(key);
    const int* v = it == values_.end() ? nullptr : std::get_if<int>(&it->second);
    return v == nullptr ? 0 : *v;
}

float PrefStore::getFloat(const std::string& key) const {
    return getFloat(key, 0.0f);
}

float PrefStore::getFloat(const std::string& key, float def) const {
    const auto it = values_.find(key);
    const float* v = it == values_.end() ? nullptr : std::get_if<float>(&it->second);
    return v == nullptr ? def : *v;
}

std::string PrefStore::getString(const std::string& key) const {
    return getString(key, std::string());
}

std::string PrefStore::getString(const std::string& key, const std::string& def) const {
    const auto it = values_.find(key);
    const std::string* v = it == values_.end() ? nullptr : std::get_if<std::string>(&it->second);
    return v == nullptr ? def : *v;
}

} // namespace eng
