#pragma once

// The engine log: two levels, a stderr echo, an optional append-only file, and an in-memory
// capture of the most recent lines that tests and scenario checks read back. The capture is a
// ring of line records over a byte ring, both sized when the capacity is set: past either the
// oldest line goes, so memory stays flat over a long run and logging a line allocates nothing;
// the file keeps every line.
//
// Meant for the main thread; a worker thread may log too (the sinks are locked), but lines()
// must only be read while no other thread is logging, and its texts only until the next line.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string_view>

namespace eng {

enum class LogLevel { Info, Error };

struct LogLine {
    LogLevel level;
    std::string_view text; // into the capture: valid until the next line is logged
};

// The captured lines, oldest first: a view of the capture's ring.
class LogLines {
public:
    class Iterator {
    public:
        using difference_type = std::ptrdiff_t;
        using value_type = LogLine;
        Iterator() = default;
        LogLine operator*() const { return (*lines_)[index_]; }
        Iterator& operator++() {
            ++index_;
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++index_;
            return before;
        }
        bool operator==(const Iterator& other) const { return index_ == other.index_; }

    private:
        friend class LogLines;
        Iterator(const LogLines* lines, std::size_t index) : lines_(lines), index_(index) {}
        const LogLines* lines_ = nullptr;
        std::size_t index_ = 0;
    };

    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    LogLine operator[](std::size_t i) const;
    LogLine front() const { return (*this)[0]; }
    LogLine back() const { return (*this)[count_ - 1]; }
    Iterator begin() const { return {this, 0}; }
    Iterator end() const { return {this, count_}; }

    // How the capture stores a line: its text is bytes[offset, offset + length).
    struct Record {
        LogLevel level;
        std::uint32_t offset;
        std::uint32_t length;
    };
    // The log makes these over its capture: `count` lines from slot `first` of a ring of
    // `slots` records.
    LogLines() = default;
    LogLines(const Record* records, std::size_t slots, std::size_t first, std::size_t count,
             const char* bytes)
        : records_(records), slots_(slots), first_(first), count_(count), bytes_(bytes) {}

private:
    const Record* records_ = nullptr;
    std::size_t slots_ = 0; // records_ holds this many
    std::size_t first_ = 0; // the oldest line's slot
    std::size_t count_ = 0;
    const char* bytes_ = nullptr;
};

class Log {
public:
    static void info(std::string_view text);
    static void error(std::string_view text);
    // One line joined from its parts, without building the text first.
    static void info(std::initializer_list<std::string_view> parts);
    static void error(std::initializer_list<std::string_view> parts);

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
    // capacity() of them, fewer when they are long: the capture keeps capacity() * 64 bytes of
    // text, at least 64 KiB, and cuts a longer line to that), oldest first, with their raw text.
    static LogLines lines();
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
