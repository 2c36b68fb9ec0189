// Internal: SQLite helpers shared by the preference store's open and write paths.
#pragma once

#include <filesystem>
#include <memory>
#include <sqlite3.h>
#include <string>

namespace eng::prefsql {

// Type codes in the `type` column.
constexpr int kTypeInt = 0;
constexpr int kTypeFloat = 1;
constexpr int kTypeString = 2;

using Statement = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

// Strings here are built by appending: g++ 12 at -O2 reports a false -Wrestrict for
// "literal" + std::string, which breaks Release builds.
std::string quoted(const std::filesystem::path& p);
// SQLite's message for the last failure on `db`, with the system error when there is one.
std::string errorOf(sqlite3* db);
Statement prepare(sqlite3* db, const char* sql, std::string& problem);
bool exec(sqlite3* db, const char* sql, std::string& problem);
std::string columnText(sqlite3_stmt* stmt, int col);

} // namespace eng::prefsql
