// A tiny RFC 2217 client for the tests: connects on loopback, negotiates the COM-PORT option, and sorts what
// the server sends into data, port-command answers and modem-state notifications (with the times they reached
// the socket: the kernel's receive stamps, not when the test got round to reading them).
#pragma once

#include "tests/tools/SimTestSupport.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace simtest {

// Nothing is read in the background: bytes are taken from the socket inside PumpUntil, which hands
// them to Parse. A test therefore has to pump before it looks at data or notifications, and has to
// clear them itself, since they keep growing. The object owns its socket and cannot be copied, so
// the descriptor is closed once.
class TelnetTestClient {
public:
    using Clock = std::chrono::steady_clock;
    struct Notification {
        std::uint8_t state;
        std::chrono::system_clock::time_point at; // when it reached the socket
    };

    explicit TelnetTestClient(std::uint16_t port) {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int on = 1;
        // Set before connecting, so that the first bytes from the server already carry a receive
        // stamp.
        setsockopt(fd_, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // A constructor has no result to return, so a failed connection shows in Connected().
        connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    ~TelnetTestClient() { Close(); }
    TelnetTestClient(const TelnetTestClient&) = delete;
    TelnetTestClient& operator=(const TelnetTestClient&) = delete;

    bool Connected() const { return connected_; }
    void Close() {
        if (fd_ >= 0) {
            close(fd_);
            // Marks the socket as closed, so the destructor does nothing after an explicit Close.
            fd_ = -1;
        }
    }
    void Send(const Bytes& bytes) {
        // A short write counts as a failure. The assertion leaves just this function; the calling
        // test goes on.
        ASSERT_EQ(static_cast<ssize_t>(bytes.size()), write(fd_, bytes.data(), bytes.size()));
    }
    void SendData(const std::string& text) {
        Bytes out;
        for (char c : text) {
            out.push_back(static_cast<std::uint8_t>(c));
            // The cast matters where char is signed: there the byte 0xFF is -1 and would not equal
            // 0xFF.
            if (static_cast<std::uint8_t>(c) == 0xFF) {
                out.push_back(0xFF);
            }
        }
        Send(out);
    }
    // Sends the command and returns without waiting; the answer is sorted in by a later pump.
    void ComPort(std::uint8_t command, const Bytes& value) {
        Bytes out{255, 250, 44, command};
        for (std::uint8_t b : value) {
            out.push_back(b);
            if (b == 255) {
                out.push_back(255);
            }
        }
        out.insert(out.end(), {255, 240});
        Send(out);
    }
    // WILL COM-PORT-OPTION, then waits for the server's DO.
    bool Negotiate() {
        Send(Bytes{255, 251, 44});
        return PumpUntil([&] { return agreed_; }, std::chrono::seconds(60));
    }
    // Sends the rate as four bytes, high byte first (9600 is 0, 0, 0x25, 0x80), and is true only
    // if the answer, code 101, repeats it. The next answer to any command ends the wait, so
    // answers still due from earlier commands have to be pumped first.
    bool SetBaud(std::uint32_t baud) {
        ComPort(1, Bytes{static_cast<std::uint8_t>(baud >> 24), static_cast<std::uint8_t>(baud >> 16),
                         static_cast<std::uint8_t>(baud >> 8), static_cast<std::uint8_t>(baud)});
        // Counting after the send misses nothing, because answers are added only while pumping.
        const std::size_t before = answers_.size();
        return PumpUntil([&] { return answers_.size() > before; }, std::chrono::seconds(60)) &&
               answers_.back() ==
                   Bytes{101, static_cast<std::uint8_t>(baud >> 24), static_cast<std::uint8_t>(baud >> 16),
                         static_cast<std::uint8_t>(baud >> 8), static_cast<std::uint8_t>(baud)};
    }

    // Reads until the condition holds, the time is up or the server closes.
    template <typename Condition>
    bool PumpUntil(Condition done, std::chrono::milliseconds limit) {
        const auto end = Clock::now() + limit;
        // The condition is tested before the time and the closed flag, so one that already holds
        // succeeds even on a closed connection.
        while (!done()) {
            // Rounded down to whole milliseconds, so less than one left ends the wait.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
            if (left.count() <= 0 || closed_) {
                return false;
            }
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left.count())) <= 0) {
                // A timeout or an interrupted poll leads back to the checks above, which decide
                // whether to go on.
                continue;
            }
            // A byte at a time: a read takes the receive stamp of the last segment it reaches.
            std::uint8_t b = 0;
            iovec io{&b, 1};
            alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec))];
            msghdr m{};
            m.msg_iov = &io;
            m.msg_iovlen = 1;
            m.msg_control = control;
            m.msg_controllen = sizeof control;
            // Zero means that the server has closed, a negative result that the read failed; both
            // end the reading for good. The condition is asked once more because it may itself
            // depend on ServerClosed().
            if (recvmsg(fd_, &m, 0) <= 0) {
                closed_ = true;
                return done();
            }
            // Stands in if the message carries no stamp.
            arrived_ = std::chrono::system_clock::now();
            for (cmsghdr* c = CMSG_FIRSTHDR(&m); c != nullptr; c = CMSG_NXTHDR(&m, c)) {
                if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_TIMESTAMPNS) {
                    timespec t{};
                    std::memcpy(&t, CMSG_DATA(c), sizeof t);
                    // The kernel stamps with the real-time clock, hence system_clock here and the
                    // steady clock for the deadline.
                    arrived_ = std::chrono::system_clock::time_point(std::chrono::duration_cast<
                        std::chrono::system_clock::duration>(std::chrono::seconds(t.tv_sec) +
                                                             std::chrono::nanoseconds(t.tv_nsec)));
                }
            }
            Parse(b);
        }
        return true;
    }
    // The condition is never true, so this reads for the whole limit unless the server closes
    // first.
    void Pump(std::chrono::milliseconds limit) {
        PumpUntil([] { return false; }, limit);
    }

    Bytes data;
    std::vector<Notification> notifications;
    bool ServerClosed() const { return closed_; }

private:
    // Takes one byte through the telnet states: 0 data, 1 after a 255, 2 the option behind a verb,
    // 3 inside a subnegotiation, 4 after a 255 in there. For example 255 250 44 107 0xB8 255 240
    // goes through 1, 3 and 4 back to 0 and leaves a notification with state 0xB8. The state is a
    // member, so a sequence may be split over several pumps.
    void Parse(std::uint8_t b) {
        switch (state_) {
        case 0:
            if (b == 255) {
                state_ = 1;
            } else {
                data.push_back(b);
            }
            break;
        case 1:
            if (b == 255) {
                data.push_back(b);
                state_ = 0;
            } else if (b >= 251) {
                verb_ = b;
                state_ = 2;
            } else if (b == 250) {
                sub_.clear();
                state_ = 3;
            } else {
                // Other commands, such as NOP, have no option byte and are dropped.
                state_ = 0;
            }
            break;
        case 2:
            // Only DO for option 44 counts; other negotiation is read past without a reply.
            if (verb_ == 253 && b == 44) {
                agreed_ = true;
            }
            state_ = 0;
            break;
        case 3:
            if (b == 255) {
                state_ = 4;
            } else {
                sub_.push_back(b);
            }
            break;
        case 4:
            if (b == 240) {
                // Code 107 is tested first, as the branch below would take it for an answer. Its
                // time is that of the closing 240, the byte last read.
                if (sub_.size() >= 3 && sub_[0] == 44 && sub_[1] == 107) {
                    notifications.push_back({sub_[2], arrived_});
                } else if (sub_.size() >= 2 && sub_[0] == 44) {
                    // Leaves out the option number, so a stored answer begins with its code, as
                    // SetBaud expects.
                    answers_.push_back(Bytes(sub_.begin() + 1, sub_.end()));
                }
                state_ = 0;
            } else {
                // A doubled 255 is stored once, and the subnegotiation goes on.
                sub_.push_back(b);
                state_ = 3;
            }
            break;
        }
    }

    int fd_ = -1;
    std::chrono::system_clock::time_point arrived_; // the stamp of the byte last read
    bool connected_ = false;
    bool closed_ = false;
    bool agreed_ = false;
    int state_ = 0;
    std::uint8_t verb_ = 0;
    Bytes sub_;
    std::vector<Bytes> answers_;
};

} // namespace simtest
