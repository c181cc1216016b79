// A TCP socket bound to a free port on the loopback interface, for the servers and listeners tests and
// benchmarks make.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace testsupport {

// Binds `fd` to a port the kernel picks on 127.0.0.1 and answers the address it got (port 0 when the bind
// failed).
inline sockaddr_in BindToLoopback(int fd) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        return address;
    }
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    return address;
}

} // namespace testsupport
