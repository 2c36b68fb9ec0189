#include "engine/io/InstanceLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// Under node (the headless game on the machine's files) emscripten's flock always succeeds,
// so the guard is the id in the lock file: a live process other than this one whose command
// line names hauler holds the folder (a desktop game writes its id there too, once its
// flock is taken). The result is that holder's id, 0 when the folder is free, and -1 outside
// node (the page's own data folder, where flock is all there is).
// clang-format off
EM_JS(int, hauler_node_lock_holder, (const char* path), {
    if (typeof process !== "object" || !process.versions || !process.versions.node) {
        return -1;
    }
    var fs = require("fs");
    var pid = 0;
    try {
        pid = parseInt(fs.readFileSync(UTF8ToString(path), "latin1"), 10) || 0;
    } catch (e) {
        return 0;
    }
    if (pid <= 0 || pid === process.pid) {
        return 0;
    }
    try {
        process.kill(pid, 0);
    } catch (e) {
        if (e.code !== "EPERM") {
            return 0;
        }
    }
    var command = "";
    try {
        command = fs.readFileSync("/proc/" + pid + "/cmdline", "latin1");
    } catch (e) {
        return pid;
    }
    return command.indexOf("hauler") >= 0 ? pid : 0;
});

// The process id node runs under (emscripten"s getpid is always 42), or 0 outside node.
EM_JS(int, hauler_node_pid, (), {
    return typeof process === "object" && process.versions && process.versions.node ? process.pid : 0;
});
// clang-format on
#endif

namespace eng {

namespace {

int ownProcessId() {
#ifdef __EMSCRIPTEN__
    if (const int pid = hauler_node_pid(); pid > 0) {
        return pid;
    }
#endif
    return getpid();
}

// The process id the current holder wrote, or empty.
std::string holderOf(int fd) {
    char text[32] = {};
    const ssize_t n = pread(fd, text, sizeof text - 1, 0);
    std::string pid;
    for (ssize_t i = 0; i < n && text[i] >= '0' && text[i] <= '9'; ++i) {
        pid += text[i];
    }
    return pid;
}

} // namespace

InstanceLock::InstanceLock(const std::filesystem::path& dataDir) {
    const std::filesystem::path file = dataDir / kFileName;
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    // Non-blocking and not following links: a FIFO or a planted link must not hang or redirect.
    const int fd =
        ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0) {
        error_ = "cannot open the lock file '" + file.string() + "': " + std::strerror(errno);
        return;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error_ = "the lock file '" + file.string() + "' is not a regular file";
        return;
    }
    int why = flock(fd, LOCK_EX | LOCK_NB) != 0 ? errno : 0;
#ifdef __EMSCRIPTEN__
    if (why == 0 && hauler_node_lock_holder(file.c_str()) > 0) {
        why = EWOULDBLOCK;
    }
#endif
    if (why != 0) {
        const std::string pid = why == EWOULDBLOCK ? holderOf(fd) : std::string();
        ::close(fd);
        if (why == EWOULDBLOCK) {
            heldElsewhere_ = true;
            error_ = "another Hauler is already running on the data folder '" + dataDir.string() +
                     "'" + (pid.empty() ? std::string() : " (process " + pid + ")") +
                     "; close it first, or give this one another --data-dir";
        } else {
            error_ = "cannot lock '" + file.string() + "': " + std::strerror(why);
        }
        return;
    }
    const std::string pid = std::to_string(ownProcessId()) + "\n";
    if (ftruncate(fd, 0) == 0) {
        // The id is only for the message above; a failed write changes nothing else.
        [[maybe_unused]] const ssize_t written = pwrite(fd, pid.data(), pid.size(), 0);
    }
    fd_ = fd;
}

InstanceLock::~InstanceLock() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

} // namespace eng
