#include "engine/io/Log.h"

#include "engine/io/DataFiles.h"

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <system_error>
#include <unistd.h>

namespace eng {

namespace {

struct LogState {
    std::mutex mutex;
    bool enabled = true;
    bool toStderr = true;
    // stdio rather than a stream: exit() flushes it, so buffered info lines survive a normal
    // quit even though this state is never destroyed.
    std::FILE* file = nullptr;
    std::vector<LogLine> lines;
    std::uint64_t dropped = 0;
    std::size_t capacity = Log::kDefaultCapacity;
};

// Never destroyed, so objects torn down at exit (the preference store's final commit) can
// still log.
LogState& state() {
    static LogState* s = new LogState;
    return *s;
}

std::string_view prefix(LogLevel level) {
    return level == LogLevel::Error ? "[error] " : "[info] ";
}

void writeLine(std::FILE* out, LogLevel level, std::string_view text) {
    const std::string_view p = prefix(level);
    std::fwrite(p.data(), 1, p.size(), out);
    std::fwrite(text.data(), 1, text.size(), out);
    std::fputc('\n', out);
}

void trim(LogState& s) {
    // A plain vector, so readers index it like any list; the shift costs one pass over at
    // most `capacity` short records, and only once the capture is full.
    if (s.lines.size() > s.capacity) {
        const std::size_t over = s.lines.size() - s.capacity;
        s.lines.erase(s.lines.begin(), s.lines.begin() + static_cast<std::ptrdiff_t>(over));
        s.dropped += over;
    }
}

// Caller holds the mutex. forceStderr: the line reports a broken file sink, so stderr is the
// only place left to show it.
void emit(LogState& s, LogLevel level, std::string_view text, bool forceStderr = false) {
    if (!s.enabled) {
        return;
    }
    s.lines.push_back(LogLine{level, std::string(text)});
    trim(s);
    if (s.toStderr || forceStderr) {
        writeLine(stderr, level, text);
    }
    if (s.file != nullptr) {
        writeLine(s.file, level, text);
        if (level == LogLevel::Error) {
            std::fflush(s.file);
        }
    }
}

void closeFile(LogState& s) {
    if (s.file != nullptr) {
        std::fclose(s.file);
        s.file = nullptr;
    }
}

} // namespace

void Log::info(std::string_view text) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    emit(s, LogLevel::Info, text);
}

void Log::error(std::string_view text) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    emit(s, LogLevel::Error, text);
}

void Log::setEnabled(bool on) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.enabled = on;
}

bool Log::enabled() {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    return s.enabled;
}

void Log::setStderr(bool on) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.toStderr = on;
}

void Log::setFile(const std::filesystem::path& p) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    closeFile(s);
    if (p.empty()) {
        return;
    }
    std::error_code ec;
    if (p.has_parent_path()) {
        std::filesystem::create_directories(p.parent_path(), ec);
    }
    std::string whyNot = ec.message();
    if (!ec) {
        // A FIFO at the path would block an ordinary open until a reader came.
        const int fd = openRegularForAppend(p, whyNot);
        s.file = fd < 0 ? nullptr : fdopen(fd, "a");
        if (fd >= 0 && s.file == nullptr) {
            whyNot = std::generic_category().message(errno);
            ::close(fd);
        }
    }
    if (s.file == nullptr) {
        emit(s, LogLevel::Error, "cannot open log file '" + p.string() + "': " + whyNot, true);
    }
}

const std::vector<LogLine>& Log::lines() {
    return state().lines;
}

void Log::clearLines() {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.lines.clear();
    s.dropped = 0;
}

std::uint64_t Log::firstLineNumber() {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    return s.dropped;
}

void Log::setCapacity(std::size_t lines) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.capacity = lines == 0 ? 1 : lines;
    trim(s);
}

std::size_t Log::capacity() {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    return s.capacity;
}

} // namespace eng
