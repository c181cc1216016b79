/*
 * Takes a flock lock by opening the file and keeping its descriptor in m_fd, where -1 means no
 * lock. Both TryTakeIn forms let go of the old lock, open for writing with a fallback to reading,
 * and hand the descriptor to Lock, which stores it on success and closes it otherwise. Releasing
 * leaves the file in place.
 */
#include "platform/kernel/FileLock.h"

#include "platform/base/TrustedFolder.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

ExclusiveFileLock::Result ExclusiveFileLock::TryTake(const std::string& path, std::string* why) {
    return TryTakeIn(AT_FDCWD, path, path, why);
}

ExclusiveFileLock::Result ExclusiveFileLock::TryTakeIn(int folder, const std::string& name,
                                                       const std::string& shown, std::string* why) {
    // Must come before the open: a second open of the same file would conflict with this object's
    // own lock and answer kHeld. A failed attempt therefore leaves the object holding nothing.
    Release();
    constexpr int kFlags = O_CLOEXEC | O_NOFOLLOW;
    int fd = openat(folder, name.c_str(), O_RDWR | O_CREAT | kFlags, 0600);
    if (fd < 0 && (errno == EACCES || errno == EROFS)) {
        fd = openat(folder, name.c_str(), O_RDONLY | kFlags); // flock needs no write access
    }
    if (fd < 0) {
        if (why) {
            *why = shown + " cannot be opened (" + std::strerror(errno) + ")";
        }
        return Result::kUnavailable;
    }
    return Lock(fd, shown, why);
}

ExclusiveFileLock::Result ExclusiveFileLock::TryTakeIn(const TrustedFolder& folder, const std::string& name,
                                                       std::string* why) {
    Release();
    std::string refusal;
    int fd = folder.OpenForWriting(name, 0600, 0, &refusal);
    // A refusal with text is final; the retry for reading is for a bare permission or read-only
    // error.
    if (fd < 0 && (errno == EACCES || errno == EROFS) && refusal.empty()) {
        fd = folder.OpenForReading(name, &refusal); // flock needs no write access
    }
    const std::string path = folder.Path() + "/" + name;
    if (fd < 0) {
        if (why) {
            *why = refusal.empty() ? path + " cannot be opened (" + std::strerror(errno) + ")" : refusal;
        }
        return Result::kUnavailable;
    }
    return Lock(fd, path, why);
}

ExclusiveFileLock::Result ExclusiveFileLock::Lock(int fd, const std::string& path, std::string* why) {
    int rc;
    do {
        rc = flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        // Saved first, because close may overwrite errno.
        const int err = errno;
        close(fd);
        // Contention is an expected answer, so *why stays untouched.
        if (err == EWOULDBLOCK) {
            return Result::kHeld;
        }
        if (why) {
            *why = path + " cannot be locked (" + std::strerror(err) + ")";
        }
        return Result::kUnavailable;
    }
    m_fd = fd;
    return Result::kTaken;
}

void ExclusiveFileLock::Release() {
    if (m_fd >= 0) {
        close(m_fd); // lets go of the lock
        m_fd = -1;
    }
}
