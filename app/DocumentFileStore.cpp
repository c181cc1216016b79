#include "app/DocumentFileStore.h"

#include "platform/base/LinkedFile.h"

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

void SyncDocumentFileFolder(const std::string& path) {
    const int fd = open(DocumentFileFolder(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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

} // namespace

std::string WriteDocumentFileReplacing(const std::string& linkPath, const void* data, std::size_t size) {
    // A file kept elsewhere behind a link is written where the link leads, so that the link stays one; but
    // never through a link another user made, nor into a folder another user could write.
    std::string unsafe;
    const std::string path = SafeWriteTarget(linkPath, &unsafe);
    if (path.empty()) {
        return unsafe;
    }
    // A name of its own in the same folder (a rename across folders would not be atomic), made under the
    // user's umask as any new file of the program; a file that was there keeps its mode (one the user kept
    // private stays private).
    struct stat old {};
    const bool replacing = stat(path.c_str(), &old) == 0;
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporary = path + ".new-" + std::to_string(getpid()) + "-" + std::to_string(attempt);
        fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) {
            return std::strerror(errno);
        }
    }
    if (fd < 0) {
        return std::strerror(errno);
    }
    std::string why;
    if (replacing && fchmod(fd, old.st_mode & 07777) != 0) {
        why = std::strerror(errno);
    }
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
    if (why.empty() && rename(temporary.c_str(), path.c_str()) != 0) {
        why = std::strerror(errno);
    }
    if (!why.empty()) {
        unlink(temporary.c_str());
        return why;
    }
    SyncDocumentFileFolder(path);
    return {};
}

std::string MoveDocumentFileAside(const std::string& path, std::string& why) {
    const std::string stamp = DocumentFileStamp();
    std::string aside = path + ".damaged-" + stamp;
    for (int n = 2; access(aside.c_str(), F_OK) == 0; ++n) {
        aside = path + ".damaged-" + stamp + "-" + std::to_string(n);
    }
    if (rename(path.c_str(), aside.c_str()) != 0) {
        why = std::strerror(errno);
        return {};
    }
    SyncDocumentFileFolder(path);
    return aside;
}
