// Shared by the preference store tests: a fresh folder per test, file helpers, log counting.
#pragma once

#include "engine/io/Log.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

// A path that cannot be opened reads as an empty string, the same as an empty file.
inline std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void writeFile(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// Builds a database with the given statements through SQLite itself.
inline void makeDatabase(const fs::path& p, const char* sql) {
    // The assertions return from this helper only, so the calling test runs on after a failure
    // here. An existing file is opened, not replaced, which lets a test add rows to a store.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

inline constexpr std::chrono::milliseconds kShortWait{50};

inline int errorLinesContaining(const std::string& text) {
    int n = 0;
    for (const eng::LogLine& line : eng::Log::lines()) {
        // An empty text is found at position 0 of each line, so it counts all the errors.
        n += line.level == eng::LogLevel::Error && line.text.find(text) != std::string::npos;
    }
    return n;
}

class PrefStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id keeps test processes running side by side out of each other's folders.
        std::string name = std::string(info->name()) + "-" + std::to_string(getpid());
        for (char& c : name) {
            // isalnum is undefined for negative values, hence the cast.
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        dir_ = fs::temp_directory_path() / ("hauler-prefs-" + name);
        fs::remove_all(dir_);
        // Neither folder is created here; a test that needs them makes them first.
        file_ = dir_ / "data" / "prefs.db";
        eng::Log::setEnabled(true);
        eng::Log::setStderr(false);
        eng::Log::clearLines();
    }
    void TearDown() override {
        eng::Log::setStderr(true);
        eng::Log::clearLines();
        fs::remove_all(dir_);
    }
    fs::path dir_;
    fs::path file_;
};
