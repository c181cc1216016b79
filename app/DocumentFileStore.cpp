#include "app/DocumentFileStore.h"

#include "platform/base/LinkedFile.h"
#include "platform/base/TrustedFolder.h"

#include <cerrno>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string DocumentFileFolder(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".")
           : slash == 0               ? std::string("/")
                                      : path.substr(0, slash);
}

std::string DocumentFileName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void SyncDocumentFileFolder(const TrustedFolder& folder) {
    const int fd = openat(folder.Fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

std::string DocumentFileStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &tm);
    return text;
}

// The folder the document file `path` lands in, links followed (a file kept elsewhere behind a link is
// written where the link leads, so that the link stays one), with the file's name there in `leaf`. Never
// through a link another user made, nor into a folder another user could write (with more rights than its
// user's, each part of the path is judged: TrustedFolder). Not open, with the reason in `why`, otherwise.
TrustedFolder DocumentFolder(const std::string& path, const std::string& namedBy, std::string* leaf,
                             std::string* why) {
    if (!ProcessHasMoreRights() && SafeWriteTarget(path, why).empty()) {
        errno = EACCES;
        return TrustedFolder();
    }
    const TrustedFolder folder = TrustedFolder::Open(DocumentFileFolder(path), namedBy, why);
    if (!folder.IsOpen()) {
        return TrustedFolder();
    }
    return folder.FollowFileLink(DocumentFileName(path), leaf, why);
}

} // namespace

std::string DocumentFileProblem(const std::string& path, const std::string& namedBy) {
    std::string leaf, why;
    if (!ProcessHasMoreRights() && SafeWriteTarget(path, &why).empty()) {
        return why;
    }
    const TrustedFolder folder = DocumentFolder(path, namedBy, &leaf, &why);
    // A folder not there yet is made when the document is written (or refused then).
    return folder.IsOpen() || errno == ENOENT || errno == ENOTDIR ? std::string() : why;
}

std::string WriteDocumentFileReplacing(const std::string& linkPath, const std::string& namedBy,
                                       const void* data, std::size_t size) {
    std::string leaf, unsafe;
    const TrustedFolder folder = DocumentFolder(linkPath, namedBy, &leaf, &unsafe);
    if (!folder.IsOpen()) {
        return errno == ENOENT || errno == ENOTDIR ? std::string(std::strerror(errno)) : unsafe;
    }
    // A name of its own in the same folder (a rename across folders would not be atomic), made with its
    // final mode: a file that was there keeps its mode (one the user kept private stays private).
    struct stat old {};
    const bool replacing = folder.Stat(leaf, &old) && S_ISREG(old.st_mode);
    const mode_t mode = replacing ? old.st_mode & 0777 : 0644;
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporary = leaf + ".new-" + std::to_string(getpid()) + "-" + std::to_string(attempt);
        fd = folder.CreateNew(temporary, mode, &unsafe);
        if (fd < 0 && errno != EEXIST) {
            return unsafe.empty() ? std::strerror(errno) : unsafe;
        }
    }
    if (fd < 0) {
        return std::strerror(errno);
    }
    std::string why;
    const auto* bytes = static_cast<const char*>(data);
    std::size_t done = 0;
    while (done < size && why.empty()) {
        const ssize_t n = write(fd, bytes + done, size - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno != EINTR) {
            why = std::strerror(errno);
        } else if (n == 0) {
            why = "nothing could be written";
        }
    }
    if (why.empty() && fsync(fd) != 0) {
        why = std::strerror(errno);
    }
    if (close(fd) != 0 && why.empty()) {
        why = std::strerror(errno);
    }
    if (why.empty() && !folder.Rename(temporary, leaf)) {
        why = std::strerror(errno);
    }
    if (!why.empty()) {
        folder.Unlink(temporary);
        return why;
    }
    SyncDocumentFileFolder(folder);
    return {};
}

std::string MoveDocumentFileAside(const std::string& path, const std::string& namedBy, std::string& why) {
    const TrustedFolder folder = TrustedFolder::Open(DocumentFileFolder(path), namedBy, &why);
    if (!folder.IsOpen()) {
        return {};
    }
    const std::string name = DocumentFileName(path);
    const std::string stamp = DocumentFileStamp();
    std::string aside = name + ".damaged-" + stamp;
    struct stat there {};
    for (int n = 2; folder.Stat(aside, &there); ++n) {
        aside = name + ".damaged-" + stamp + "-" + std::to_string(n);
    }
    if (!folder.Rename(name, aside)) {
        why = std::strerror(errno);
        return {};
    }
    SyncDocumentFileFolder(folder);
    return DocumentFileFolder(path) + "/" + aside;
}
