// The addresses of a network port's host, looked up so that the lookup can be given up: a name server that
// does not answer holds getaddrinfo for many seconds, and neither another port chosen meanwhile nor the
// program's end should wait for it.
#pragma once

#include "platform/base/Win32Types.h"

#include <functional>
#include <memory>
#include <netdb.h>
#include <string>

namespace doliva::serial {

struct AddressListFree {
    void operator()(addrinfo* list) const { freeaddrinfo(list); }
};
using AddressList = std::unique_ptr<addrinfo, AddressListFree>;

// getaddrinfo's shape, so that a lookup that takes its time can stand in for the system's.
using HostResolver =
    std::function<int(const char* host, const char* service, const addrinfo* hints, addrinfo** list)>;

struct HostLookupResult {
    // 0, or getaddrinfo's error (gai_strerror tells it).
    int error = 0;
    // The event `cancel` was signalled before the lookup ended.
    bool givenUp = false;
    AddressList list;
};

// A numeric address is taken at once. A name is looked up on a thread of its own while this waits for it
// or for `cancel` (an event; null for none); given up, that thread ends when the lookup does, and what it
// found is let go then.
HostLookupResult LookUpHost(const std::string& host, const std::string& service, const addrinfo& hints,
                            HANDLE cancel, HostResolver resolver = getaddrinfo);

} // namespace doliva::serial
