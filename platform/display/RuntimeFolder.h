// The per-user runtime directory (Rendezvous.h says where it lies), held open: everything in it is made,
// read, renamed and removed through the open folder (openat and its kin, links never followed), and its
// sockets are reached through a short address relative to it, so the folder checked is the folder used, and
// a deep path never makes an address too long.
#pragma once

#include <memory>
#include <string>
#include <sys/types.h>

class RuntimeFolder {
public:
    // The runtime directory, created when missing, opened and judged; null, with *problem saying what is
    // wrong where (one sentence, without its full stop), when refused.
    static std::shared_ptr<const RuntimeFolder> Open(std::string* problem = nullptr);
    // `name` in the open folder `parent` (shown as `parentPath`), created with mode 0700 when missing and
    // opened without following a link; refused unless it is a directory of `owner`'s that no one else may
    // enter. `variable` is the environment variable that named the parent, for the problem's sentence.
    static std::shared_ptr<const RuntimeFolder> OpenPrivate(int parent, const std::string& parentPath,
                                                            const std::string& name, uid_t owner,
                                                            const std::string& variable, std::string* problem);

    RuntimeFolder(int fd, std::string path) : m_fd(fd), m_path(std::move(path)) {}
    ~RuntimeFolder();
    RuntimeFolder(const RuntimeFolder&) = delete;
    RuntimeFolder& operator=(const RuntimeFolder&) = delete;

    int Fd() const { return m_fd; }
    const std::string& Path() const { return m_path; }
    // `name` in the folder as the user reads it.
    std::string Shown(const std::string& name) const { return m_path + "/" + name; }
    // A unix socket address for `name` in the folder: "/proc/self/fd/<fd>/<name>", a few dozen bytes
    // whatever the depth of the folder's path.
    std::string SocketAddress(const std::string& name) const;

private:
    int m_fd;
    std::string m_path;
};
