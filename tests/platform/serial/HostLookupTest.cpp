/*
 * Drives LookUpHost with resolvers that the tests pass in, so what it returns does not depend on a
 * real name server. The first test counts resolver calls and forwards them to getaddrinfo with a
 * loopback address, to tell names that are looked up from numeric addresses that are not. The
 * second parks a lookup inside SlowResolver on another thread, signals the cancel event, and joins
 * the caller before any answer is given. Only then does it let the resolver answer and wait for
 * the abandoned call to return.
 */
#include "platform/serial/HostLookup.h"
#include "platform/kernel/Sync.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <netinet/in.h>
#include <thread>

namespace {

using doliva::serial::HostLookupResult;
using doliva::serial::LookUpHost;
using namespace std::chrono_literals;

// SOCK_STREAM keeps getaddrinfo from listing the same address once for each socket type.
addrinfo StreamHints() {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    return hints;
}

std::string FirstAddress(const HostLookupResult& found) {
    if (!found.list || found.list->ai_family != AF_INET) {
        return "<none>";
    }
    char text[INET_ADDRSTRLEN] = {};
    const auto* in = reinterpret_cast<const sockaddr_in*>(found.list->ai_addr);
    inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
    return std::string(text) + ":" + std::to_string(ntohs(in->sin_port));
}

// A name server that answers only when let: each lookup waits until `Answer` and then says `error`.
class SlowResolver {
public:
    // The count goes up under the mutex that the wait then releases, so a caller that sees it from
    // WaitAsked knows this call has reached the wait.
    int Resolve(int error) {
        std::unique_lock lock(mutex_);
        ++asked_;
        asking_.notify_all();
        // The flag is never cleared: a call that comes after Answer returns at once.
        answered_.wait(lock, [this] { return answer_; });
        ++returned_;
        asking_.notify_all();
        return error;
    }
    void Answer() {
        std::lock_guard lock(mutex_);
        answer_ = true;
        answered_.notify_all();
    }
    // The time limit turns a lookup that never arrives into a failed check instead of a hung test.
    bool WaitAsked(int n) {
        std::unique_lock lock(mutex_);
        return asking_.wait_for(lock, 60s, [&] { return asked_ >= n; });
    }
    int Asked() {
        std::lock_guard lock(mutex_);
        return asked_;
    }
    bool WaitReturned(int n) {
        std::unique_lock lock(mutex_);
        return asking_.wait_for(lock, 60s, [&] { return returned_ >= n; });
    }

private:
    std::mutex mutex_;
    std::condition_variable asking_, answered_;
    bool answer_ = false;
    int asked_ = 0;
    int returned_ = 0;
};

// A numeric address asks no resolver; a name is answered by it, with or without a cancel event.
TEST(HostLookupTest, ANumericAddressIsTakenAtOnceAndANameIsLookedUp) {
    const HANDLE cancel = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(cancel, nullptr);
    std::atomic<int> asked{0};
    const auto resolver = [&](const char* host, const char* service, const addrinfo* hints, addrinfo** list) {
        ++asked;
        EXPECT_STREQ(host, "receiver.example");
        return getaddrinfo("127.0.0.1", service, hints, list);
    };
    for (const HANDLE event : {HANDLE{nullptr}, cancel}) {
        const HostLookupResult numeric = LookUpHost("127.0.0.2", "2217", StreamHints(), event, resolver);
        EXPECT_EQ(numeric.error, 0);
        EXPECT_FALSE(numeric.givenUp);
        EXPECT_EQ(FirstAddress(numeric), "127.0.0.2:2217");

        const HostLookupResult named = LookUpHost("receiver.example", "4001", StreamHints(), event, resolver);
        EXPECT_EQ(named.error, 0);
        EXPECT_FALSE(named.givenUp);
        EXPECT_EQ(FirstAddress(named), "127.0.0.1:4001");
    }
    // Two rounds with one name each make 2; numeric addresses sent here as well would make 4.
    EXPECT_EQ(asked.load(), 2);

    const HostLookupResult failed =
        LookUpHost("nowhere.example", "2217", StreamHints(), cancel,
                   [](const char*, const char*, const addrinfo*, addrinfo**) { return EAI_NONAME; });
    EXPECT_EQ(failed.error, EAI_NONAME);
    EXPECT_FALSE(failed.givenUp);
    EXPECT_EQ(failed.list, nullptr);
    CloseHandle(cancel);
}

// A lookup that a name server holds gives up when the cancel event is signalled, not when the server
// answers; one asked for while the event is signalled asks nothing.
TEST(HostLookupTest, ALookupThatWaitsGivesUpWhenCancelled) {
    const HANDLE cancel = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(cancel, nullptr);
    // Shared ownership, because a lookup thread may still be leaving Resolve, with the mutex in
    // hand, when this test ends.
    auto resolver = std::make_shared<SlowResolver>();
    const auto slow = [resolver](const char*, const char*, const addrinfo*, addrinfo**) {
        return resolver->Resolve(EAI_AGAIN);
    };
    HostLookupResult found;
    std::thread lookup([&] { found = LookUpHost("receiver.example", "2217", StreamHints(), cancel, slow); });
    // Signalling before the resolver is asked would test only the case of an event already set.
    ASSERT_TRUE(resolver->WaitAsked(1));
    ASSERT_TRUE(SetEvent(cancel));
    lookup.join(); // before the resolver answers
    EXPECT_TRUE(found.givenUp);
    EXPECT_EQ(found.list, nullptr);

    // The event is manual-reset, so it is still signalled here.
    const HostLookupResult again = LookUpHost("receiver.example", "2217", StreamHints(), cancel, slow);
    EXPECT_TRUE(again.givenUp);

    // The lookup left behind ends when its answer comes.
    resolver->Answer();
    EXPECT_TRUE(resolver->WaitReturned(1));
    EXPECT_EQ(resolver->Asked(), 1);
    CloseHandle(cancel);
}

} // namespace
