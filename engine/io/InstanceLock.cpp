#include "engine/io/InstanceLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace eng {

namespace {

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
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int why = errno;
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
    const std::string pid = std::to_string(getpid()) + "\n";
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
