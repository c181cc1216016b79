/*
 * Resolves a host name without tying the caller to the resolver's pace. LookUpHost first tries the
 * name as a numeric address, then runs the resolver on a detached thread and waits for either its
 * eventfd or the cancel event. Both sides share a Lookup through a shared_ptr, so the waiter can
 * leave early while the thread still has somewhere to put its result.
 */
#include "platform/serial/HostLookup.h"

#include "platform/kernel/Sync.h"

#include <cerrno>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace doliva::serial {

namespace {

// What a lookup's thread and its waiter share; the last of them to let go frees it, and with it what a
// lookup given up found.
struct Lookup {
    // Runs when the last owner lets go, so the thread cannot write to a descriptor already closed.
    ~Lookup() {
        if (done >= 0) {
            close(done);
        }
    }
    int done = eventfd(0, EFD_CLOEXEC);
    std::mutex mutex;
    bool ended = false;
    HostLookupResult found;
};

// The list is taken over only on success, as getaddrinfo promises nothing about it after an error.
HostLookupResult Resolve(const HostResolver& resolver, const std::string& host, const std::string& service,
                         const addrinfo& hints) {
    HostLookupResult result;
    addrinfo* list = nullptr;
    result.error = resolver(host.c_str(), service.c_str(), &hints, &list);
    result.list.reset(result.error == 0 ? list : nullptr);
    return result;
}

} // namespace

HostLookupResult LookUpHost(const std::string& host, const std::string& service, const addrinfo& hints,
                            HANDLE cancel, HostResolver resolver) {
    HostLookupResult result;
    // A zero timeout only tests the event, so an already cancelled lookup starts nothing.
    if (cancel != nullptr && WaitForSingleObject(cancel, 0) == WAIT_OBJECT_0) {
        result.givenUp = true;
        return result;
    }
    // A numeric address asks no name server.
    addrinfo numeric = hints;
    numeric.ai_flags |= AI_NUMERICHOST;
    addrinfo* list = nullptr;
    if (getaddrinfo(host.c_str(), service.c_str(), &numeric, &list) == 0) {
        result.list.reset(list);
        return result;
    }
    // With nothing to cancel it, the lookup can block the calling thread and needs no other.
    if (cancel == nullptr) {
        return Resolve(resolver, host, service, hints);
    }
    auto lookup = std::make_shared<Lookup>();
    if (lookup->done < 0) {
        return Resolve(resolver, host, service, hints);
    }
    try {
        // Everything is captured by value, since the caller's strings and hints may be gone before
        // the resolver returns.
        std::thread([lookup, resolver = std::move(resolver), host, service, hints] {
            HostLookupResult found = Resolve(resolver, host, service, hints);
            std::lock_guard lock(lookup->mutex);
            lookup->found = std::move(found);
            // Set before the eventfd is written, so a waiter woken by it finds the result ready.
            lookup->ended = true;
            const std::uint64_t one = 1;
            while (write(lookup->done, &one, sizeof one) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
        return Resolve(resolver, host, service, hints); // no thread to be had: the wait cannot be given up
    }
    for (;;) {
        pollfd ended{lookup->done, POLLIN, 0};
        const DWORD waited = WaitForHandlesAndFds(1, &cancel, 1, &ended, FALSE, INFINITE);
        if (waited == WAIT_OBJECT_0) {
            // Here error stays 0 and list null, so callers must check givenUp before using the
            // list.
            result.givenUp = true;
            return result;
        }
        std::lock_guard lock(lookup->mutex);
        // Checked before WAIT_FAILED, so a result that is already there is still used when the
        // wait itself fails.
        if (lookup->ended) {
            return std::move(lookup->found);
        }
        if (waited == WAIT_FAILED) {
            result.error = EAI_SYSTEM;
            return result;
        }
    }
}

} // namespace doliva::serial
