#pragma once

// The engine log: two levels, a stderr echo, an optional append-only file, and an in-memory
// capture of every line that tests and scenario checks read back.
//
// Meant for the main thread; a worker thread may log too (the sinks are locked), but lines()
// must only be read while no other thread is logging.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Info, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void info(std::string_view text);
    static void error(std::string_view text);

    // One global switch: while off, nothing is written to any sink or kept. On by default.
    static void setEnabled(bool on);
    static bool enabled();

    // Echo every line to stderr (on by default).
    static void setStderr(bool on);

    // Append every line to this file; an empty path closes it. Parent directories are created.
    // A file that cannot be opened is reported as an error line (always echoed to stderr) and
    // leaves no file sink; this never throws.
    static void setFile(const std::filesystem::path& p);

    // Every line logged while enabled since the last clearLines(), with its raw text.
    static const std::vector<LogLine>& lines();
    static void clearLines();
};

} // namespace eng
