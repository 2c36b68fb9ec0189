#pragma once

// One running game per data folder: an advisory lock (flock) on "<data dir>/hauler.lock",
// held for the life of the object. The lock file holds the holder's process id, so that a
// refused start can say who holds it. The kernel drops the lock when the holder dies, even
// by kill -9, so a crash never leaves a stale lock behind. Under node, where flock always
// succeeds, a live hauler process whose id the file holds is the holder.

#include <filesystem>
#include <string>

namespace eng {

class InstanceLock {
public:
    static constexpr const char* kFileName = "hauler.lock";

    // Takes the lock on `dataDir` (created if missing). On failure held() is false and
    // error() says why, naming the folder.
    explicit InstanceLock(const std::filesystem::path& dataDir);
    ~InstanceLock();

    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    bool held() const { return fd_ >= 0; }
    // Another process holds the lock. Other failures (a read-only folder) leave the game free
    // to run without the guard.
    bool heldElsewhere() const { return heldElsewhere_; }
    const std::string& error() const { return error_; }

private:
    int fd_ = -1;
    bool heldElsewhere_ = false;
    std::string error_;
};

} // namespace eng
