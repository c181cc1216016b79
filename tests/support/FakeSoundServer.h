// A sound server's socket of a test's own, at RUNTIME/pulse/native, where the sound library looks for the
// user's server: no real server is needed to see what the program does when one fails.
#pragma once

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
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
        if (m_path.string().size() >= sizeof address.sun_path) {
            return;
        }
        m_fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, m_path.c_str());
        m_ready = m_fd >= 0 && bind(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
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
    // False when the socket could not be made (a path too long for a socket's address).
    bool Ready() const { return m_ready; }
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
    int m_fd = -1;
    bool m_ready = false;
};

} // namespace testsupport
