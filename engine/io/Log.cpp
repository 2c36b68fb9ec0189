#include "engine/io/Log.h"

#include "engine/io/DataFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace eng {

namespace {

using Record = LogLines::Record;

constexpr std::size_t kBytesPerLine = 64;
constexpr std::size_t kMinBytes = 64 * 1024;

// The capture: `records` is a ring of `capacity` slots, oldest at `first`; their texts sit in
// `bytes`, a byte ring written at `tail`, each text followed by a NUL so that no record is
// empty (an offset equal to `tail` then always means a full ring).
struct Capture {
    std::vector<Record> records;
    std::vector<char> bytes;
    std::size_t first = 0;
    std::size_t count = 0;
    std::size_t tail = 0;
    std::uint64_t dropped = 0;

    explicit Capture(std::size_t lines)
        : records(lines), bytes(std::max(kMinBytes, lines * kBytesPerLine)) {}

    void dropOldest() {
        first = (first + 1) % records.size();
        --count;
        ++dropped;
    }

    // Where n bytes can go, after dropping the oldest lines that stand in the way.
    std::size_t makeRoom(std::size_t n) {
        if (count == records.size()) {
            dropOldest();
        }
        for (;; dropOldest()) {
            if (count == 0) {
                return 0;
            }
            const std::size_t oldest = records[first].offset;
            if (oldest < tail) { // the live texts are [oldest, tail)
                if (bytes.size() - tail >= n) {
                    return tail;
                }
                if (oldest >= n) {
                    return 0;
                }
            } else if (oldest - tail >= n) { // they wrap: [oldest, end) and [0, tail)
                return tail;
            }
        }
    }

    void add(LogLevel level, std::initializer_list<std::string_view> parts) {
        std::size_t length = 0;
        for (std::string_view part : parts) {
            length += part.size();
        }
        length = std::min(length, bytes.size() - 1);
        const std::size_t at = makeRoom(length + 1);
        std::size_t written = 0;
        for (std::string_view part : parts) {
            const std::size_t n = std::min(part.size(), length - written);
            // memmove: a part may be a captured line that this one is written over.
            std::memmove(bytes.data() + at + written, part.data(), n);
            written += n;
        }
        bytes[at + length] = '\0';
        records[(first + count) % records.size()] =
            Record{level, static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(length)};
        ++count;
        tail = at + length + 1;
    }

    LogLines view() const;
};

struct LogState {
    std::mutex mutex;
    bool enabled = true;
    bool toStderr = true;
    // stdio rather than a stream: exit() flushes it, so buffered info lines survive a normal
    // quit even though this state is never destroyed.
    std::FILE* file = nullptr;
    Capture capture{Log::kDefaultCapacity};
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

void writeLine(std::FILE* out, LogLevel level, std::initializer_list<std::string_view> parts) {
    const std::string_view p = prefix(level);
    std::fwrite(p.data(), 1, p.size(), out);
    for (std::string_view part : parts) {
        std::fwrite(part.data(), 1, part.size(), out);
    }
    std::fputc('\n', out);
}

// Caller holds the mutex. forceStderr: the line reports a broken file sink, so stderr is the
// only place left to show it.
void emit(LogState& s, LogLevel level, std::initializer_list<std::string_view> parts,
          bool forceStderr = false) {
    if (!s.enabled) {
        return;
    }
    s.capture.add(level, parts);
    if (s.toStderr || forceStderr) {
        writeLine(stderr, level, parts);
    }
    if (s.file != nullptr) {
        writeLine(s.file, level, parts);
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

LogLines Capture::view() const {
    return LogLines(records.data(), records.size(), first, count, bytes.data());
}

LogLine LogLines::operator[](std::size_t i) const {
    const Record& r = records_[(first_ + i) % slots_];
    return LogLine{r.level, std::string_view(bytes_ + r.offset, r.length)};
}

void Log::info(std::string_view text) {
    info({text});
}

void Log::error(std::string_view text) {
    error({text});
}

void Log::info(std::initializer_list<std::string_view> parts) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    emit(s, LogLevel::Info, parts);
}

void Log::error(std::initializer_list<std::string_view> parts) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    emit(s, LogLevel::Error, parts);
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
        emit(s, LogLevel::Error, {"cannot open log file '", p.native(), "': ", whyNot}, true);
    }
}

LogLines Log::lines() {
    return state().capture.view();
}

void Log::clearLines() {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    Capture& c = s.capture;
    c.first = c.count = c.tail = 0;
    c.dropped = 0;
}

std::uint64_t Log::firstLineNumber() {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    return s.capture.dropped;
}

void Log::setCapacity(std::size_t lines) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    const Capture& old = s.capture;
    Capture resized(std::max<std::size_t>(lines, 1));
    const std::size_t keep = std::min(old.count, resized.records.size());
    resized.dropped = old.dropped + (old.count - keep);
    const LogLines view = old.view();
    for (std::size_t i = old.count - keep; i < old.count; ++i) {
        const LogLine line = view[i];
        resized.add(line.level, {line.text});
    }
    s.capture = std::move(resized);
}

std::size_t Log::capacity() {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    return s.capture.records.size();
}

} // namespace eng
