// Unix sockets that tests make, whatever the depth of the checkout. A socket's address holds a path of 107
// bytes at most, which a folder in the build tree's scratch folder soon passes; so a socket is bound and
// reached through its folder held open ("/proc/self/fd/N/name", a few dozen bytes however deep the folder
// lies), and a name that still does not fit is refused (ENAMETOOLONG), never cut.
#pragma once

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <string>

namespace testsupport {

// The address of `name`: a path, or "@name" for an abstract address. False, with errno ENAMETOOLONG, when it
// does not fit.
inline bool UnixAddress(const std::string& name, sockaddr_un& address, socklen_t& size) {
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    const bool abstract = !name.empty() && name[0] == '@';
    // A path keeps its terminating zero; an abstract name is counted by the size alone.
    if (name.empty() || name.size() + (abstract ? 0 : 1) > sizeof address.sun_path) {
        errno = ENAMETOOLONG;
        return false;
    }
    std::memcpy(address.sun_path, name.data(), name.size());
    if (abstract) {
        address.sun_path[0] = '\0';
    }
    size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + name.size() + (abstract ? 0 : 1));
    return true;
}

// A folder held open for as long as the object lives: its entries are named to a socket call through the
// descriptor, in a few dozen bytes.
class OpenFolder {
public:
    explicit OpenFolder(const std::filesystem::path& folder)
        : fd_(open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)) {}
    ~OpenFolder() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    // `name` in the folder as this process reaches it.
    std::string Own(const std::string& name) const { return Through("self", name); }
    // `name` in the folder as another process of this user's (or root) reaches it while this one lives: a
    // program started with a socket's name in its environment.
    std::string ForOthers(const std::string& name) const { return Through(std::to_string(getpid()), name); }

private:
    std::string Through(const std::string& process, const std::string& name) const {
        return "/proc/" + process + "/fd/" + std::to_string(fd_) + "/" + name;
    }

    int fd_;
};

// A socket of `type` (SOCK_DGRAM, SOCK_STREAM) bound at `path`, in a folder that exists, however long the
// folder's path; -1 with errno set when it cannot be made (ENAMETOOLONG when the file's name itself is too
// long for an address).
inline int BindUnixSocket(const std::filesystem::path& path, int type) {
    const OpenFolder folder(path.parent_path());
    sockaddr_un address{};
    socklen_t size = 0;
    if (!folder.IsOpen() || !UnixAddress(folder.Own(path.filename().string()), address, size)) {
        return -1;
    }
    const int fd = socket(AF_UNIX, type | SOCK_CLOEXEC, 0);
    if (fd < 0 || bind(fd, reinterpret_cast<const sockaddr*>(&address), size) == 0) {
        return fd;
    }
    const int error = errno;
    close(fd);
    errno = error;
    return -1;
}

} // namespace testsupport
