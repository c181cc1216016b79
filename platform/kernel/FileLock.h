// An exclusive advisory lock (flock) on a file, held while the object holds it. The lock goes with the open
// file, not the process: two objects of one process exclude each other as two processes do, and a process
// that ends, however it ends, lets go of its locks. Programs it starts never inherit them.
#pragma once

#include <string>

class TrustedFolder;

class ExclusiveFileLock {
public:
    enum class Result {
        kTaken,       // this object holds the lock now
        kHeld,        // someone else holds it
        kUnavailable, // the file cannot be opened or locked
    };

    ExclusiveFileLock() = default;
    ~ExclusiveFileLock() { Release(); }
    ExclusiveFileLock(const ExclusiveFileLock&) = delete;
    ExclusiveFileLock& operator=(const ExclusiveFileLock&) = delete;

    // Opens the file (creating it, mode 0600, when missing; for reading only when it cannot be written) and
    // takes the lock without waiting; a lock this object held before is let go first. A symbolic link is
    // never followed. With kUnavailable, *why (when given) says what failed.
    Result TryTake(const std::string& path, std::string* why = nullptr);
    // The same for the file `name` in `folder`, opened through the folder (a regular file, never a link).
    Result TryTakeIn(const TrustedFolder& folder, const std::string& name, std::string* why = nullptr);
    // The same for `name` in the open folder `folder`, shown as `shown` in *why.
    Result TryTakeIn(int folder, const std::string& name, const std::string& shown, std::string* why = nullptr);
    bool Held() const { return m_fd >= 0; }
    void Release();

private:
    // Locks the open file `fd` (taken over) without waiting; `path` names it in *why.
    Result Lock(int fd, const std::string& path, std::string* why);

    int m_fd = -1;
};
