/*
 * Runs a one-client telnet port server on its own thread, which polls, reads and passes each byte
 * to a state machine that records what arrived and answers through Send. Tests call in from other
 * threads, so client_ and the records are guarded by mutex_, while the parser state belongs to the
 * server thread and needs no lock. Send takes that mutex itself, so it must not be called with the
 * mutex held.
 */
#include "Rfc2217Server.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace serialtest {

namespace {

constexpr std::uint8_t IAC = 255, WILL = 251, WONT = 252, DO = 253, DONT = 254, SB = 250, SE = 240;
// kData has to stay first, because state_ starts as 0.
enum { kData, kIac, kVerb, kSb, kSbIac };

} // namespace

// The address leaves the port at 0, so the system picks a free one and getsockname reads it back.
// Listening starts before the constructor returns, so a client can connect at once, even before
// the thread reaches accept.
Rfc2217Server::Rfc2217Server() {
    listen_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listen_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listen_, 4);
    socklen_t length = sizeof address;
    getsockname(listen_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    if (pipe2(stop_, O_CLOEXEC) != 0) {
        stop_[0] = stop_[1] = -1;
    }
    // Started last, since Run uses the sockets, the pipe and members declared after thread_.
    thread_ = std::thread([this] { Run(); });
}

Rfc2217Server::~Rfc2217Server() {
    // The byte wakes a poll that has no timeout. Descriptors are closed only after the join, when
    // the thread can no longer use them.
    const char one = 1;
    (void)!write(stop_[1], &one, 1);
    thread_.join();
    for (int fd : {listen_, client_, stop_[0], stop_[1]}) {
        if (fd >= 0) {
            close(fd);
        }
    }
}

std::string Rfc2217Server::Address() const {
    return "rfc2217://127.0.0.1:" + std::to_string(port_);
}

void Rfc2217Server::Run() {
    for (;;) {
        int current;
        {
            std::lock_guard lock(mutex_);
            current = client_;
        }
        // With a client connected the listening socket is not watched, so a further connection
        // waits in the backlog until this one ends.
        pollfd fds[2] = {{stop_[0], POLLIN, 0}, {current >= 0 ? current : listen_, POLLIN, 0}};
        // An interrupted poll leaves no events set and simply goes round again.
        if (poll(fds, 2, -1) < 0 && errno != EINTR) {
            return;
        }
        if (fds[0].revents != 0) {
            return;
        }
        if (fds[1].revents == 0) {
            continue;
        }
        if (current < 0) {
            const int accepted = accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
            // Each send goes out at once, as a port server sends what the line gives it.
            const int one = 1;
            setsockopt(accepted, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            std::lock_guard lock(mutex_);
            client_ = accepted;
            continue;
        }
        std::uint8_t buffer[4096];
        const ssize_t n = recv(current, buffer, sizeof buffer, 0);
        // Zero is the end of the stream, which is also how a Drop shows up here; an error ends the
        // client the same way. With client_ back at -1 the next round accepts again.
        if (n <= 0) {
            std::lock_guard lock(mutex_);
            if (client_ == current) {
                close(client_);
                client_ = -1;
            }
            changed_.notify_all();
            continue;
        }
        // The mutex is not held here, because Parse and the Send it calls lock it themselves.
        for (ssize_t i = 0; i < n; ++i) {
            Parse(buffer[i]);
        }
        std::lock_guard lock(mutex_);
        raw_.insert(raw_.end(), buffer, buffer + n);
        changed_.notify_all();
    }
}

// Takes one byte at a time and keeps its place in state_, so a sequence may be split between
// reads. For example, 255 253 0 passes through kIac and kVerb, is recorded as (253, 0) and is
// answered with 255 251 0.
void Rfc2217Server::Parse(std::uint8_t b) {
    switch (state_) {
    case kData:
        if (b == IAC) {
            state_ = kIac;
        } else {
            std::lock_guard lock(mutex_);
            data_.push_back(static_cast<char>(b));
        }
        break;
    case kIac:
        if (b == IAC) {
            std::lock_guard lock(mutex_);
            data_.push_back(static_cast<char>(b));
            state_ = kData;
        } else if (b == WILL || b == WONT || b == DO || b == DONT) {
            verb_ = b;
            state_ = kVerb;
        } else if (b == SB) {
            sb_.clear();
            state_ = kSb;
        } else {
            state_ = kData;
        }
        break;
    case kVerb: {
        {
            std::lock_guard lock(mutex_);
            negotiation_.emplace_back(verb_, b);
        }
        const bool known = b == 0 || b == 3 || b == 44;
        // WONT and DONT are recorded but not answered, so a refusal ends the exchange.
        if (verb_ == WILL) {
            Send({IAC, static_cast<std::uint8_t>(known ? DO : DONT), b});
        } else if (verb_ == DO) {
            // Option 44 is agreed to only when the client offers it with WILL; a DO asking this
            // side to perform it gets WONT.
            Send({IAC, static_cast<std::uint8_t>(known && b != 44 ? WILL : WONT), b});
        }
        state_ = kData;
        break;
    }
    case kSb:
        if (b == IAC) {
            state_ = kSbIac;
        } else {
            sb_.push_back(b);
        }
        break;
    case kSbIac:
        if (b == IAC) {
            sb_.push_back(b);
            state_ = kSb;
        } else {
            state_ = kData;
            // The option and command code must both be present, though the value may be empty.
            // Thus 44 1 0 0 0x12 0xC0 becomes command 1 with four value bytes, confirmed under
            // code 101.
            if (b == SE && sb_.size() >= 2 && sb_[0] == 44) {
                Command command{sb_[1], std::vector<std::uint8_t>(sb_.begin() + 2, sb_.end())};
                // Confirm as a server does: the same value under the command's number plus 100.
                std::vector<std::uint8_t> reply{IAC, SB, 44, static_cast<std::uint8_t>(command.code + 100)};
                for (std::uint8_t v : command.value) {
                    reply.push_back(v);
                    if (v == IAC) {
                        reply.push_back(IAC);
                    }
                }
                reply.insert(reply.end(), {IAC, SE});
                // Sent before the lock is taken, as Send locks the same mutex, and before the
                // command is recorded: a test that sees it in Commands() knows the confirmation
                // went first.
                Send(reply);
                std::lock_guard lock(mutex_);
                if (command == Command{1, {0, 0, 0, 0}}) {
                    ++rateQuestions_;
                } else {
                    commands_.push_back(std::move(command));
                }
            }
        }
        break;
    }
}

// Copies the descriptor under the lock and sends without it, so a slow send does not block the
// records. Without a client nothing is sent, and a failed send drops the rest silently.
void Rfc2217Server::Send(const std::vector<std::uint8_t>& bytes) {
    int fd;
    {
        std::lock_guard lock(mutex_);
        fd = client_;
    }
    std::size_t at = 0;
    while (fd >= 0 && at < bytes.size()) {
        // A send may take only part of the bytes, hence the loop; MSG_NOSIGNAL keeps a closed
        // connection from ending the test process with SIGPIPE.
        const ssize_t n = send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
        if (n <= 0) {
            break;
        }
        at += static_cast<std::size_t>(n);
    }
}

void Rfc2217Server::SendRaw(const std::vector<std::uint8_t>& bytes) {
    Send(bytes);
}

void Rfc2217Server::SendData(const std::string& data) {
    std::vector<std::uint8_t> bytes;
    for (char c : data) {
        bytes.push_back(static_cast<std::uint8_t>(c));
        // The cast matters where char is signed: the byte 0xFF would compare as -1, not 255.
        if (static_cast<std::uint8_t>(c) == IAC) {
            bytes.push_back(IAC);
        }
    }
    Send(bytes);
}

void Rfc2217Server::SendNotification(std::uint8_t code, std::uint8_t value) {
    std::vector<std::uint8_t> bytes{IAC, SB, 44, code, value};
    // Modem state 0xFF under code 107 goes out as 255 250 44 107 255 255 255 240.
    if (value == IAC) {
        bytes.push_back(IAC);
    }
    bytes.insert(bytes.end(), {IAC, SE});
    Send(bytes);
}

void Rfc2217Server::Drop() {
    std::lock_guard lock(mutex_);
    if (client_ >= 0) {
        // Only shuts the connection down; Run then reads the end of the stream, closes the
        // descriptor and resets client_.
        shutdown(client_, SHUT_RDWR);
    }
}

int Rfc2217Server::RateQuestions() const {
    std::lock_guard lock(mutex_);
    return rateQuestions_;
}

std::string Rfc2217Server::Data() const {
    std::lock_guard lock(mutex_);
    return data_;
}

std::vector<std::uint8_t> Rfc2217Server::Raw() const {
    std::lock_guard lock(mutex_);
    return raw_;
}

std::vector<std::pair<std::uint8_t, std::uint8_t>> Rfc2217Server::Negotiation() const {
    std::lock_guard lock(mutex_);
    return negotiation_;
}

// Returns a copy made under the lock, so a caller can walk it while the thread records more.
std::vector<Rfc2217Server::Command> Rfc2217Server::Commands() const {
    std::lock_guard lock(mutex_);
    return commands_;
}

void Rfc2217Server::ClearCommands() {
    std::lock_guard lock(mutex_);
    commands_.clear();
}

// Calls ready without holding mutex_, because the getters it uses lock it. The condition is tested
// before the deadline, so even a wait of 0 ms checks once.
bool Rfc2217Server::WaitFor(const std::function<bool()>& ready, int ms) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!ready()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::unique_lock lock(mutex_);
        // A change between the check and this wait would go unnoticed, so the wait is cut to 5 ms
        // and the condition tested again.
        changed_.wait_for(lock, std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace serialtest
