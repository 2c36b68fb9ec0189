// Helper of prefstore_kill.sh.
//
//   pref_kill_writer write FILE   commits counter = n + 1, n + 2, ... (with a matching blob in
//                                 the same transaction) through the preference store, printing
//                                 each value once its commit has returned; runs until killed.
//   pref_kill_writer check FILE   reads the file with SQLite directly (no file: nothing was
//                                 committed, "ok 0 1"): prints
//                                 "<integrity_check> <counter> <blob matches counter: 1|0>".
#include "engine/io/Log.h"
#include "engine/io/PrefStore.h"

#include <cstdio>
#include <cstring>
#include <sqlite3.h>
#include <string>
#include <unistd.h>

namespace {

std::string blobFor(int counter) {
    std::string blob;
    const std::string word = "v" + std::to_string(counter) + ";";
    while (blob.size() < 3000) {
        blob += word;
    }
    return blob;
}

int write(const char* file) {
    eng::Log::setStderr(true);
    eng::PrefStore store(file);
    if (!store.quarantined().empty()) {
        std::fprintf(stderr, "the store was moved aside\n");
        return 3;
    }
    for (int counter = store.getInt("counter") + 1;; ++counter) {
        store.setInt("counter", counter);
        store.setString("blob", blobFor(counter));
        store.commit();
        const std::string line = std::to_string(counter) + "\n";
        if (::write(STDOUT_FILENO, line.data(), line.size()) < 0) {
            return 4;
        }
    }
}

int check(const char* file) {
    // Killed before the store made its file: nothing was committed, nothing can be torn.
    if (::access(file, F_OK) != 0) {
        std::printf("ok 0 1\n");
        return 0;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file, &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        std::printf("cannot-open 0 0\n");
        return 1;
    }
    std::string verdict = "none";
    long long counter = -1;
    std::string blob;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
        verdict = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    }
    sqlite3_finalize(stmt);
    stmt = nullptr;
    // Killed before the first commit: no table yet, which reads as nothing committed.
    bool hasTable = false;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE name = 'prefs'", -1, &stmt,
                           nullptr) == SQLITE_OK) {
        hasTable = sqlite3_step(stmt) == SQLITE_ROW;
    }
    sqlite3_finalize(stmt);
    stmt = nullptr;
    if (!hasTable) {
        counter = 0;
    }
    const char* sql = "SELECT (SELECT value FROM prefs WHERE key = 'counter'),"
                      "       (SELECT value FROM prefs WHERE key = 'blob')";
    if (hasTable && sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
        counter = sqlite3_column_type(stmt, 0) == SQLITE_NULL ? 0 : sqlite3_column_int64(stmt, 0);
        if (const auto* text = sqlite3_column_text(stmt, 1)) {
            blob = reinterpret_cast<const char*>(text);
        }
    }
    sqlite3_finalize(stmt);
    stmt = nullptr;
    sqlite3_close(db);
    const bool matches = counter == 0 ? blob.empty() : blob == blobFor(static_cast<int>(counter));
    for (char& c : verdict) {
        c = c == ' ' || c == '\n' ? '_' : c;
    }
    std::printf("%s %lld %d\n", verdict.c_str(), counter, matches ? 1 : 0);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "write") == 0) {
        return write(argv[2]);
    }
    if (argc == 3 && std::strcmp(argv[1], "check") == 0) {
        return check(argv[2]);
    }
    std::fprintf(stderr, "usage: pref_kill_writer write|check FILE\n");
    return 2;
}
