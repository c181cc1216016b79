// A loopback address at which a network port's open waits: a listener that accepts connections and says
// nothing until the test makes it answer (the open waits for the server's first word), or one that never
// accepts (its backlog is filled, so the kernel drops the open's SYN and its connect waits for an answer).
// Either holds an open for seconds, as a frozen port server would.
#pragma once

#include "support/LoopbackSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class SilentListener {
public:
    enum class Kind { kAcceptsAndSaysNothing, kNeverAccepts };

    explicit SilentListener(Kind kind) {
        m_listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = BindToLoopback(m_listen);
        m_address = "rfc2217://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
        if (kind == Kind::kNeverAccepts) {
            // A backlog of 0 queues one connection: the filler's. The kernel drops every SYN after it.
            listen(m_listen, 0);
            m_filler = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            m_ready = connect(m_filler, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
            return;
        }
        listen(m_listen, 4);
        m_stop = eventfd(0, EFD_CLOEXEC);
        m_ready = m_listen >= 0 && m_stop >= 0;
        m_thread = std::thread([this] { Serve(); });
    }

    ~SilentListener() {
        if (m_thread.joinable()) {
            const std::uint64_t one = 1;
            (void)!write(m_stop, &one, sizeof one);
            m_thread.join();
        }
        for (const Client& client : m_clients) {
            close(client.fd);
        }
        for (const int fd : {m_filler, m_stop, m_listen}) {
            if (fd >= 0) {
                close(fd);
            }
        }
    }

    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;

    // Whether the listener could be set up; rfc2217://127.0.0.1:port.
    bool Ready() const { return m_ready; }
    const std::string& Address() const { return m_address; }

    // Waits (up to `timeout`) until `count` clients have connected, or have closed their end since. A
    // listener that never accepts sees no client.
    bool WaitConnected(std::chrono::milliseconds timeout, std::size_t count = 1) {
        return WaitFor(timeout, [&] { return m_clients.size() >= count; });
    }
    bool WaitClosed(std::chrono::milliseconds timeout, std::size_t count = 1) {
        return WaitFor(timeout, [&] { return m_closed >= count; });
    }
    // Waits until the first client has sent at least `size` bytes.
    bool WaitReceived(std::chrono::milliseconds timeout, std::size_t size) {
        return WaitFor(timeout, [&] { return !m_clients.empty() && m_clients[0].received.size() >= size; });
    }

    // Sends bytes to the first client; false when there is none, or it has gone.
    bool Answer(const std::vector<std::uint8_t>& bytes) {
        const std::lock_guard lock(m_mutex);
        if (m_clients.empty()) {
            return false;
        }
        const ssize_t sent = send(m_clients[0].fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        return sent == static_cast<ssize_t>(bytes.size());
    }
    // What the first client has sent.
    std::vector<std::uint8_t> Received() {
        const std::lock_guard lock(m_mutex);
        return m_clients.empty() ? std::vector<std::uint8_t>() : m_clients[0].received;
    }

private:
    struct Client {
        int fd = -1;
        bool open = true;
        std::vector<std::uint8_t> received;
    };

    template <typename Ready>
    bool WaitFor(std::chrono::milliseconds timeout, Ready ready) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, timeout, ready);
    }

    // Takes every client and reads what each sends until it closes, or until the listener goes.
    void Serve() {
        for (;;) {
            std::vector<pollfd> fds{{m_stop, POLLIN, 0}, {m_listen, POLLIN, 0}};
            std::vector<std::size_t> which;
            {
                const std::lock_guard lock(m_mutex);
                for (std::size_t i = 0; i < m_clients.size(); ++i) {
                    if (m_clients[i].open) {
                        fds.push_back({m_clients[i].fd, POLLIN, 0});
                        which.push_back(i);
                    }
                }
            }
            if (poll(fds.data(), fds.size(), -1) < 0 || fds[0].revents != 0) {
                return;
            }
            const std::lock_guard lock(m_mutex);
            if (fds[1].revents != 0) {
                if (const int fd = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC); fd >= 0) {
                    m_clients.emplace_back().fd = fd;
                }
            }
            for (std::size_t k = 0; k < which.size(); ++k) {
                if (fds[k + 2].revents == 0) {
                    continue;
                }
                Client& client = m_clients[which[k]];
                std::uint8_t buffer[256];
                const ssize_t n = recv(client.fd, buffer, sizeof buffer, MSG_DONTWAIT);
                if (n > 0) {
                    client.received.insert(client.received.end(), buffer, buffer + n);
                } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                    client.open = false;
                    ++m_closed;
                }
            }
            m_changed.notify_all();
        }
    }

    int m_listen = -1;
    int m_filler = -1;
    int m_stop = -1;
    bool m_ready = false;
    std::string m_address;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Client> m_clients;
    std::size_t m_closed = 0;
};

} // namespace testsupport
