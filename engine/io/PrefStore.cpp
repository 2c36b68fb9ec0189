/*
 * Keeps preferences in a map and writes changes to SQLite in batches. Setters update the map and
 * record the changed key in dirty_, getters read the map alone, and commit() turns the recorded
 * keys into one transaction through two prepared statements. dirty_ holds pointers to the map's
 * own keys, so it has to be emptied whenever those entries go. The writing side is set up by the
 * first commit that needs it, and a failed commit leaves the marks in place for the next one. The
 * prefsql helpers return SQLite's error text through a `problem` string instead of throwing.
 */
#include "engine/io/PrefStore.h"

#include "engine/compat/Bit.h"
#include "engine/io/Log.h"
#include "engine/io/PrefStoreSql.h"

#include <algorithm>
#include <cmath>
#include <system_error>

namespace eng {

namespace prefsql {

std::string quoted(const std::filesystem::path& p) {
    std::string out = "'";
    out += p.string();
    out += '\'';
    return out;
}

std::string errorOf(sqlite3* db) {
    // Copied at once, because SQLite owns the message buffer and a later call on the connection
    // may overwrite it.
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
    // After a failed prepare raw is still null, so callers test the returned Statement for
    // failure.
    return Statement(raw, &sqlite3_finalize);
}

bool exec(sqlite3* db, const char* sql, std::string& problem) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        problem = errorOf(db);
        return false;
    }
    return true;
}

std::string columnText(sqlite3_stmt* stmt, int col) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
    // The explicit length keeps text with embedded NULs whole. The byte count is asked for after
    // the text, since fetching the text may convert the column and change its size.
    return text == nullptr ? std::string() : std::string(text, sqlite3_column_bytes(stmt, col));
}

} // namespace prefsql

using namespace prefsql;

namespace {

// Runs a statement that returns no rows and readies it for the next use.
bool run(sqlite3* db, sqlite3_stmt* stmt, std::string& problem) {
    const bool done = sqlite3_step(stmt) == SQLITE_DONE;
    if (!done) {
        // Read before the reset and any later call on the connection can replace the error.
        problem = errorOf(db);
    }
    sqlite3_reset(stmt);
    // A reset keeps the bindings. Clearing them drops the pointers into values_ that write() bound
    // without copying.
    sqlite3_clear_bindings(stmt);
    return done;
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

} // namespace

PrefStore::PrefStore() {
    reserveDirty();
}

std::vector<PrefStore::Values::node_type> PrefStore::makeSpareKeys() {
    Values made;
    for (std::size_t i = 0; i < kSpareKeys; ++i) {
        // The keys must differ, as a map would ignore a duplicate and yield fewer spares; the
        // numbers themselves are overwritten when set() uses a record.
        made.emplace(std::to_string(i), PrefValue{});
    }
    std::vector<Values::node_type> spares;
    spares.reserve(kSpareKeys);
    while (!made.empty()) {
        spares.push_back(made.extract(made.begin()));
        // A key can be modified only once its node is out of the map, so the room is reserved
        // after the extraction.
        spares.back().key().reserve(kSpareKeyLength);
    }
    return spares;
}

void PrefStore::reserveDirty() {
    // Using a spare moves one record from spareKeys_ to values_, so the sum holds: 10 values and
    // 32 spares reserve 42 places, still enough at 42 values and no spares.
    dirty_.reserve(values_.size() + spareKeys_.size());
}

PrefStore::~PrefStore() {
    setWait(busyTimeout_);
    commit();
    close();
}

// A connection that can write: the one that read the file, unless that one had to be read-only.
bool PrefStore::setUpWriting(std::string& problem) {
    if (db_ == nullptr || sqlite3_db_readonly(db_, "main") == 1) {
        if (!openConnection(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, problem)) {
            return false;
        }
    }
    if (!prepareWriting(problem)) {
        // One statement may be ready when the other fails. Both are released and nulled so that
        // the next attempt can prepare them again without leaking; the connection stays open for
        // it.
        sqlite3_finalize(upsert_);
        sqlite3_finalize(deleteAll_);
        upsert_ = nullptr;
        deleteAll_ = nullptr;
        return false;
    }
    writerReady_ = true;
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
    // Prepared after the table is created, since SQLite resolves table names while preparing.
    if (sqlite3_prepare_v2(db_, upsertSql, -1, &upsert_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_, "DELETE FROM prefs", -1, &deleteAll_, nullptr) != SQLITE_OK) {
        problem = errorOf(db_);
        return false;
    }
    return true;
}

// Statements are finalized before the connection, because sqlite3_close refuses one that still has
// any. Null handles are harmless to these calls, so a store without a connection, or one already
// closed, can come through here.
void PrefStore::close() {
    writerReady_ = false;
    sqlite3_finalize(upsert_);
    sqlite3_finalize(deleteAll_);
    upsert_ = nullptr;
    deleteAll_ = nullptr;
    sqlite3_close(db_);
    db_ = nullptr;
}

bool PrefStore::write(std::string& problem) {
    // IMMEDIATE takes the write lock up front, so another writer's lock shows here, before any row
    // is touched and with nothing to roll back.
    if (!exec(db_, "BEGIN IMMEDIATE", problem)) {
        return false;
    }
    // The delete runs before the upserts; the other way round, keys set after clearAll() would be
    // lost.
    bool ok = !clearPending_ || run(db_, deleteAll_, problem);
    for (auto it = dirty_.begin(); ok && it != dirty_.end(); ++it) {
        const std::string& key = **it;
        const PrefValue& value = values_.at(key);
        // SQLITE_STATIC makes SQLite use the bytes where they lie. They belong to values_, which
        // does not change before run() has stepped the statement and cleared the bindings.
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
    if (memoryOnly_) {
        // With no file to write, only the marks are dropped; the values stay readable.
        dirty_.clear();
        clearPending_ = false;
        return;
    }
    std::string problem;
    // A disk that refused the writer at open (read-only, full) is asked again at every commit.
    if (!(writerReady_ || setUpWriting(problem)) || !write(problem)) {
        // The count both limits the log and feeds the recovery line: three failures in a row log
        // one error, and the next success reports 3 failed commits and starts again from 0.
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
        // Raised here but not lowered for an empty store, so a second clearAll() before the commit
        // keeps the pending delete.
        clearPending_ = true;
    }
    values_.clear();
    // Its pointers led to keys that have just been destroyed.
    dirty_.clear();
}

void PrefStore::set(const std::string& key, PrefValue v) {
    const auto it = values_.find(key);
    if (it != values_.end() && sameValue(it->second, v)) {
        return;
    }
    if (it == values_.end()) {
        Values::iterator added;
        if (spareKeys_.empty()) {
            added = values_.emplace(key, std::move(v)).first;
        } else {
            Values::node_type node = std::move(spareKeys_.back());
            spareKeys_.pop_back();
            // Copying into the reserved string allocates nothing for a key that fits. The node is
            // outside the map here, so changing its key cannot upset the order.
            node.key() = key;
            node.mapped() = std::move(v);
            added = values_.insert(std::move(node)).position;
        }
        if (dirty_.capacity() < values_.size()) {
            reserveDirty();
        }
        // A new key cannot be in dirty_ yet, so no search is needed. Map nodes do not move, so the
        // pointer holds while later keys are added.
        dirty_.push_back(&added->first);
        return;
    }
    it->second = std::move(v);
    // Compares addresses, not text, and keeps each key listed once. A key set to 1, then 2, before
    // a commit is written once, as 2, because write() looks the value up then.
    if (std::find(dirty_.begin(), dirty_.end(), &it->first) == dirty_.end()) {
        dirty_.push_back(&it->first);
    }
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
    // Types are not converted: a key stored by setInt as 3 gives `def` here, not 3.0.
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
