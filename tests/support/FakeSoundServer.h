// A sound server's socket of a test's own, at RUNTIME/pulse/native, where the sound library looks for the
// user's server: no real server is needed to see what the program does when one fails. The library builds
// that name itself, so RUNTIME must be short enough for a socket's address (a ShortFolder).
#pragma once

#include "UnixSocket.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

namespace testsupport {

// A sound server's socket in `runtime`/pulse: bound and never listening (a connection is refused), or
// listening and never taking a connection from its queue (the client's handshake is never answered).
class FakeSoundServer {
public:
    enum class Kind { kRefuses, kNeverAnswers };

    FakeSoundServer(const std::filesystem::path& runtime, Kind kind, uid_t owner = 0)
        : m_path(runtime / "pulse" / "native") {
        std::filesystem::create_directories(m_path.parent_path());
        sockaddr_un address{};
        socklen_t size = 0;
        if (!UnixAddress(m_path.string(), address, size)) {
            return; // never cut short: the library would look for the whole name
        }
        m_fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        m_ready = m_fd >= 0 && bind(m_fd, reinterpret_cast<const sockaddr*>(&address), size) == 0 &&
                  (kind == Kind::kRefuses || listen(m_fd, 16) == 0) &&
                  lchown(m_path.parent_path().c_str(), owner, owner) == 0 &&
                  lchown(m_path.c_str(), owner, owner) == 0;
    }
    ~FakeSoundServer() {
        if (m_fd >= 0) {
            close(m_fd);
        }
        std::error_code ignored;
        std::filesystem::remove(m_path, ignored);
        std::filesystem::remove(m_path.parent_path(), ignored); // when it is empty
    }
    FakeSoundServer(const FakeSoundServer&) = delete;
    FakeSoundServer& operator=(const FakeSoundServer&) = delete;

    // Waits (up to `timeout`) until a client has connected to a server that never answers.
    bool WaitConnected(std::chrono::milliseconds timeout) const {
        pollfd p{m_fd, POLLIN, 0};
        return m_fd >= 0 && poll(&p, 1, static_cast<int>(timeout.count())) == 1;
    }
    // False when the socket could not be made (a path too long for a socket's address, which is never cut).
    bool Ready() const { return m_ready; }
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
    int m_fd = -1;
    bool m_ready = false;
};

} // namespace testsupport
