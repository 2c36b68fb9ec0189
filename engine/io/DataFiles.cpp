/*
 * Reads, compares, appends to, sets aside and replaces files on disk. Reading, comparing and
 * opening for append share openRegular(), which refuses anything but a regular file. Replacing
 * never opens the target: it writes a temporary file beside it and renames that over it. File
 * errors come back through the return value with the reason in a string, except in the comparison,
 * which just answers false.
 */
#include "engine/io/DataFiles.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace eng {

namespace {

// Opens without blocking and keeps the descriptor only for a regular file.
int openRegular(const std::filesystem::path& file, int flags, std::string& whyNot) {
    // Said before trying: a FIFO opened for writing without a reader fails with ENXIO.
    struct stat before {};
    if (::stat(file.c_str(), &before) == 0 && !S_ISREG(before.st_mode)) {
        whyNot = "is not a regular file";
        return -1;
    }
    const int fd = ::open(file.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        whyNot = errno == ENOENT   ? std::string("does not exist")
                 : errno == EISDIR ? std::string("is not a regular file")
                                   : std::string("cannot be opened: ") + std::strerror(errno);
        return -1;
    }
    // Checked again on the descriptor, because the path may have come to name something else
    // between the first look and the open.
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        whyNot = "is not a regular file";
        return -1;
    }
    // Back to ordinary blocking reads and writes for the file itself.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

} // namespace

// An empty file gives an empty string, not nullopt. The extra room is only capacity, so the
// returned size is the bytes read.
std::optional<std::string> readRegularFile(const std::filesystem::path& file, std::string& whyNot,
                                           std::size_t room) {
    const int fd = openRegular(file, O_RDONLY, whyNot);
    if (fd < 0) {
        return std::nullopt;
    }
    std::string text;
    // Sized once for the file as it stands (it may still grow or shrink while it is read).
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size > 0) {
        text.reserve(static_cast<std::size_t>(st.st_size) + room);
    }
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) {
            break;
        }
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            whyNot = std::string("cannot be read: ") + std::strerror(errno);
            ::close(fd);
            return std::nullopt;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return text;
}

bool regularFileHolds(const std::filesystem::path& file, std::string_view bytes) {
    std::string whyNot;
    const int fd = openRegular(file, O_RDONLY, whyNot);
    if (fd < 0) {
        return false;
    }
    struct stat st {};
    // A different length settles the answer without reading any content.
    bool same = ::fstat(fd, &st) == 0 && static_cast<std::size_t>(st.st_size) == bytes.size();
    char buffer[64 * 1024];
    std::size_t at = 0;
    while (same) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            // At the end of the file the two are equal only if every expected byte was seen; a
            // file that shrank meanwhile, or a read error, gives false.
            same = n == 0 && at == bytes.size();
            break;
        }
        const auto got = static_cast<std::size_t>(n);
        // The length test comes first so that memcmp() never runs past the expected bytes. With
        // 100000 expected, a first read of 65536 leaves room for 34464. The subtraction cannot
        // wrap, since the loop goes on only while at is within the size.
        same = got <= bytes.size() - at && std::memcmp(buffer, bytes.data() + at, got) == 0;
        at += got;
    }
    ::close(fd);
    return same;
}

std::filesystem::path quarantineName(const std::filesystem::path& file) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::filesystem::path base = file;
    base += ".corrupt-";
    base += stamp;
    std::filesystem::path target = base;
    std::error_code ec;
    // Files set aside within the same second get "-1", "-2" and so on after the stamp.
    // symlink_status() does not follow links, so a dangling link also counts as a taken name.
    for (int n = 1; std::filesystem::exists(std::filesystem::symlink_status(target, ec)); ++n) {
        target = base;
        target += "-";
        target += std::to_string(n);
    }
    return target;
}

std::optional<std::filesystem::path> moveAside(const std::filesystem::path& file,
                                               std::string& problem) {
    const std::filesystem::path target = quarantineName(file);
    std::error_code ec;
    // The target is in the same folder, so the content is not copied; on failure the file keeps
    // its old name.
    std::filesystem::rename(file, target, ec);
    if (ec) {
        problem = ec.message();
        return std::nullopt;
    }
    return target;
}

// Creates the file when it is missing. The caller owns the descriptor and must close it.
int openRegularForAppend(const std::filesystem::path& file, std::string& whyNot) {
    return openRegular(file, O_WRONLY | O_APPEND | O_CREAT, whyNot);
}

bool replaceRegularFile(const std::filesystem::path& file, std::string_view bytes,
                        std::string& whyNot) {
    struct stat there {};
    // lstat() sees a symbolic link itself, so a link is refused rather than replaced by the
    // rename. A missing file passes.
    if (::lstat(file.c_str(), &there) == 0 && !S_ISREG(there.st_mode)) {
        whyNot = "is not a regular file";
        return false;
    }
    std::filesystem::path folder = file.parent_path();
    // The temporary file shares the target's folder because rename() cannot cross file systems. A
    // bare "prefs" gives "./.prefs.XXXXXX", and mkostemp() writes the real name over the X's in
    // place, so temp is the name to unlink or rename later.
    std::string temp = (folder.empty() ? std::filesystem::path(".") : folder) /
                       ("." + file.filename().string() + ".XXXXXX");
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        whyNot = std::string("cannot be written: ") + std::strerror(errno);
        return false;
    }
    auto fail = [&](const char* what, int error) {
        whyNot = std::string(what) + std::strerror(error);
        ::unlink(temp.c_str());
        return false;
    };
    ::fchmod(fd, 0644);
    // write() may take only part of the bytes, so the loop goes on from where it stopped. A result
    // of zero is treated as a full disk, which keeps the loop from spinning.
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            // Saved before close(), which may overwrite errno.
            const int error = n < 0 ? errno : ENOSPC;
            ::close(fd);
            return fail("cannot be written: ", error);
        }
        done += static_cast<std::size_t>(n);
    }
    // The bytes must reach the disk before the rename, or a crash could leave the final name on
    // incomplete content.
    if (::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        return fail("cannot be written: ", error);
    }
    if (::close(fd) != 0) {
        return fail("cannot be written: ", errno);
    }
    // Replaces the old file in one step: a reader opening the path gets the whole old content or
    // the whole new one.
    if (::rename(temp.c_str(), file.c_str()) != 0) {
        return fail("cannot be put in place: ", errno);
    }
    return true;
}

} // namespace eng
