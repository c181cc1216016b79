// Serial ports on an RFC 2217 port server, named rfc2217://host:port (a host name, an IPv4 address or an
// IPv6 address in brackets). The connection is made when the port is opened; the port's settings, lines,
// breaks and purges become COM-PORT-OPTION commands, and the server's modem-state notifications become
// modem-line changes stamped when they arrive. The connection is read as soon as anything comes, so that a
// notification is read apart from the data behind it; the kernel keeps only the latest arrival of what one
// read returns, so a notification read together with later bytes is marked as stamped by them. A dropped
// connection is a device that has gone.
#pragma once

#include "platform/serial/SerialDevice.h"

#include <memory>
#include <string>

namespace doliva::serial {

struct Rfc2217Address {
    std::string host;
    std::string port;
};

// Splits rfc2217://host:port; false for anything else, with what is wrong in `why` when given ("no port
// after the host", "the port 99999 is not a number from 1 to 65535").
bool ParseRfc2217Address(const std::string& device, Rfc2217Address* address, std::string* why = nullptr);

// Null with `error` set: ERROR_FILE_NOT_FOUND when the address is malformed, nothing listens there, or the
// server there stays silent, closes the connection or answers without telnet negotiation;
// ERROR_ACCESS_DENIED when this process has the same address open already; ERROR_OPERATION_ABORTED when the
// event `cancel` (null for none) was signalled before the open or while it waited for the connection or the
// server's answer, the connection then closed; `why` (when given) says which.
std::unique_ptr<SerialDevice> OpenRfc2217Device(const std::string& device, DWORD* error,
                                                std::string* why = nullptr, HANDLE cancel = nullptr);

} // namespace doliva::serial
