#pragma once

// The engine log: two levels, a stderr echo, an optional append-only file, and an in-memory
// capture of the most recent lines that tests and scenario checks read back. The capture is a
// ring: past its capacity the oldest line goes, so memory stays flat over a long run; the file
// keeps every line.
//
// Meant for the main thread; a worker thread may log too (the sinks are locked), but lines()
// must only be read while no other thread is logging.

#include <cstddef>
#include <cstdint>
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

    // The most recent lines logged while enabled since the last clearLines() (at most
    // capacity() of them), oldest first, with their raw text.
    static const std::vector<LogLine>& lines();
    static void clearLines();
    // How many captured lines were dropped off the front since the last clearLines():
    // lines()[i] is line number firstLineNumber() + i of the capture.
    static std::uint64_t firstLineNumber();

    static constexpr std::size_t kDefaultCapacity = 4096;
    // Keeps at most this many lines (at least one); drops the oldest ones beyond it now.
    static void setCapacity(std::size_t lines);
    static std::size_t capacity();
};

} // namespace eng
