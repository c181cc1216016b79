// A stand-in X server for the tests of whom a process with more rights speaks to: it listens where a display
// is reached (a local display's abstract address, as a user of the test's choice, or a display's loopback TCP
// port) and keeps every byte a client sends, the cookie included. Beside it, an authority file with a cookie.
#pragma once

#include <X11/Xauth.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace testsupport {

// A stand-in X server: it keeps every byte a client sends and hangs up once it has the client's setup
// (with the cookie), so that an open fails at once instead of waiting for an answer.
class StandInXServer {
public:
    // On 127.0.0.1 at the TCP port of display "localhost:N", N free.
    static std::unique_ptr<StandInXServer> OverTcp() {
        auto server = std::unique_ptr<StandInXServer>(new StandInXServer);
        for (int number = FirstNumber(); number < FirstNumber() + 200; ++number) {
            const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            address.sin_port = htons(static_cast<std::uint16_t>(6000 + number));
            if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(fd, 8) == 0) {
                server->Serve(fd, number);
                return server;
            }
            close(fd);
        }
        return nullptr;
    }

    // At the abstract address of the local display ":N", N free, listening as `owner`: the user its clients
    // read as their peer.
    static std::unique_ptr<StandInXServer> Local(uid_t owner) {
        auto server = std::unique_ptr<StandInXServer>(new StandInXServer);
        for (int number = FirstNumber(); number < FirstNumber() + 200; ++number) {
            const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::memcpy(address.sun_path + 1, path.data(), path.size());
            const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());
            if (bind(fd, reinterpret_cast<sockaddr*>(&address), length) == 0 && ListenAs(fd, owner)) {
                server->Serve(fd, number);
                return server;
            }
            close(fd);
        }
        return nullptr;
    }

    ~StandInXServer() {
        const std::uint64_t one = 1;
        (void)!write(m_stop, &one, sizeof one);
        m_thread.join();
        close(m_stop);
        close(m_listen);
    }

    int Number() const { return m_number; }
    // The connections accepted so far (one the client made and ended at once may still wait for its turn).
    std::size_t Connections() {
        std::lock_guard lock(m_mutex);
        return m_connections;
    }
    std::string Heard() {
        std::lock_guard lock(m_mutex);
        return m_heard;
    }

private:
    StandInXServer() = default;

    // Numbers apart from the private X servers', which count from 0, and from another run's.
    static int FirstNumber() { return 3000 + static_cast<int>(getpid() % 200) * 100; }

    // The socket's peer credentials are the listener's at listen(): a child that is `owner` listens on it.
    static bool ListenAs(int fd, uid_t owner) {
        const pid_t child = fork();
        if (child == 0) {
            if (setresgid(owner, owner, owner) != 0 || setresuid(owner, owner, owner) != 0) {
                _exit(1);
            }
            _exit(listen(fd, 8) == 0 ? 0 : 1);
        }
        int status = -1;
        return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    void Serve(int fd, int number) {
        m_listen = fd;
        m_number = number;
        m_stop = eventfd(0, EFD_CLOEXEC);
        m_thread = std::thread([this] {
            for (;;) {
                pollfd fds[2] = {{m_stop, POLLIN, 0}, {m_listen, POLLIN, 0}};
                if (poll(fds, 2, -1) < 0 || (fds[0].revents & POLLIN)) {
                    return;
                }
                const int client = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
                if (client >= 0) {
                    const std::string heard = ReadSetup(client);
                    {
                        std::lock_guard lock(m_mutex);
                        ++m_connections;
                        m_heard += heard;
                    }
                    close(client); // kept before the client sees the end
                }
            }
        });
    }

    // What the client sends until its setup is whole (or it hangs up, or is silent for seconds).
    static std::string ReadSetup(int client) {
        std::string heard;
        std::size_t whole = 12; // the setup's head, which gives the lengths of the cookie's name and data
        while (heard.size() < whole) {
            pollfd p{client, POLLIN, 0};
            char buffer[256];
            const ssize_t n = poll(&p, 1, 10000) == 1 ? read(client, buffer, sizeof buffer) : 0;
            if (n <= 0) {
                break;
            }
            heard.append(buffer, static_cast<std::size_t>(n));
            if (heard.size() >= 12) {
                const auto u16 = [&](std::size_t at) {
                    const auto a = static_cast<unsigned char>(heard[at]);
                    const auto b = static_cast<unsigned char>(heard[at + 1]);
                    return static_cast<std::size_t>(heard[0] == 'B' ? a << 8 | b : b << 8 | a);
                };
                whole = 12 + (u16(6) + 3) / 4 * 4 + (u16(8) + 3) / 4 * 4;
            }
        }
        return heard;
    }

    int m_listen = -1;
    int m_stop = -1;
    int m_number = -1;
    std::thread m_thread;
    std::mutex m_mutex;
    std::size_t m_connections = 0;
    std::string m_heard;
};

// 16 bytes, as an MIT-MAGIC-COOKIE-1.
inline constexpr char kStandInCookie[] = "roots-own-cookie";

// Writes an authority file at `path` holding kStandInCookie for the local display `number` and for any
// display.
inline void WriteStandInCookie(const std::filesystem::path& path, int number) {
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    const std::string display = std::to_string(number);
    char name[] = "MIT-MAGIC-COOKIE-1";
    char data[sizeof kStandInCookie];
    std::memcpy(data, kStandInCookie, sizeof kStandInCookie);
    FILE* file = std::fopen(path.c_str(), "wb");
    for (const bool wild : {false, true}) {
        Xauth entry{};
        entry.family = wild ? FamilyWild : FamilyLocal;
        entry.address = wild ? nullptr : host;
        entry.address_length = wild ? 0 : static_cast<unsigned short>(std::strlen(host));
        entry.number = const_cast<char*>(display.c_str());
        entry.number_length = static_cast<unsigned short>(display.size());
        entry.name = name;
        entry.name_length = sizeof name - 1;
        entry.data = data;
        entry.data_length = sizeof kStandInCookie - 1;
        XauWriteAuth(file, &entry);
    }
    std::fclose(file);
}

} // namespace testsupport
