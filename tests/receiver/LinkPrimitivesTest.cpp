// The locked string list and the semaphore that carry everything between the GUI and the worker threads.
#include "platform/kernel/Kernel.h"
#include "receiver/CThBufferList.h"
#include "receiver/MessageRing.h"
#include "receiver/ThreadGate.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

struct GateDeleter {
    void operator()(ThreadGateRecord* s) const { DestroyThreadGate(s); }
};
using Gate = std::unique_ptr<ThreadGateRecord, GateDeleter>;

Gate Binary() {
    return Gate(CreateThreadGate(0, 1, nullptr));
}

TEST(ThBufferList, EmptyListAnswersEmptyStringAndStaysEmpty) {
    CThBufferList list;
    EXPECT_EQ(list.RemoveHead(), CString());
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_TRUE(list.IsEmpty());
    list.AddTail(CString(std::u16string(u"a\0b", 3))); // binary messages carry zero units
    EXPECT_EQ(list.RemoveHead().GetLength(), 3);
}

TEST(ThBufferList, TwoProducersKeepEachOnesOrderAndLoseNothing) {
    CThBufferList list;
    constexpr int kEach = 2000;
    auto produce = [&](char16_t tag) {
        for (int i = 0; i < kEach; ++i) {
            list.AddTail(CString(std::u16string(1, tag) + std::u16string(1, char16_t(i))));
        }
    };
    std::thread a(produce, u'a');
    std::thread b(produce, u'b');
    int nextA = 0;
    int nextB = 0;
    while (nextA + nextB < 2 * kEach) {
        const CString item = list.RemoveHead();
        if (item.IsEmpty()) {
            continue;
        }
        int& next = item[0] == u'a' ? nextA : nextB;
        ASSERT_EQ(item[1], next);
        ++next;
    }
    a.join();
    b.join();
    EXPECT_TRUE(list.IsEmpty());
}

TEST(MessageRing, HoldsUpToItsCapAndNumbersWhatPassesThrough) {
    MessageRing ring;
    EXPECT_EQ(ring.RemoveHead(), CString());
    EXPECT_TRUE(ring.IsEmpty());
    for (int i = 0; i < 3; ++i) {
        CString message(std::u16string(1, char16_t(u'a' + i)));
        EXPECT_TRUE(ring.Append(message, 3));
    }
    CString refused(u"d");
    EXPECT_FALSE(ring.Append(refused, 3)) << "the cap holds";
    EXPECT_EQ(refused, CString(u"d")) << "a refused message is left as it was";
    EXPECT_EQ(ring.GetCount(), 3);
    EXPECT_EQ(ring.AppendedCount(), 3u);

    CString taken;
    ASSERT_TRUE(ring.TakeHead(taken));
    EXPECT_EQ(taken, CString(u"a"));
    EXPECT_EQ(ring.HeadNumber(), 1u);
    ring.RemoveAll();
    EXPECT_TRUE(ring.IsEmpty());
    EXPECT_EQ(ring.HeadNumber(), ring.AppendedCount());
    EXPECT_FALSE(ring.TakeHead(taken));

    // Binary messages carry zero units; the ring fills up to its size without a cap of the caller's.
    EXPECT_TRUE(ring.AddTail(CString(std::u16string(u"a\0b", 3))));
    EXPECT_EQ(ring.RemoveHead().GetLength(), 3);
    for (std::size_t i = 0; i < MessageRing::kSlots; ++i) {
        EXPECT_TRUE(ring.AddTail(u"x"));
    }
    EXPECT_FALSE(ring.AddTail(u"y"));
}

// Drains nest (a decoder sends a command, and the send drains): each level keeps its own message.
TEST(MessageRing, NestedHoldersKeepTheirOwnMessages) {
    MessageRing ring;
    for (const char16_t* text : {u"outer message", u"inner message"}) {
        ring.AddTail(text);
    }
    MessageRing::Held outer(ring);
    ASSERT_TRUE(outer.TakeHead());
    {
        MessageRing::Held inner(ring);
        ASSERT_TRUE(inner.TakeHead());
        EXPECT_EQ(inner.Text(), CString(u"inner message"));
        EXPECT_FALSE(inner.TakeHead());
    }
    EXPECT_EQ(outer.Text(), CString(u"outer message"));
}

// The receive thread appends while the GUI thread takes: every message arrives once, in order, and the
// buffers handed back to the appending side are whole strings it can fill again.
TEST(MessageRing, OneAppendingAndOneTakingThreadLoseNothing) {
    MessageRing ring;
    constexpr int kMessages = 20000;
    std::thread producer([&] {
        CString message;
        for (int i = 0; i < kMessages; ++i) {
            message.Assign(std::u16string(static_cast<std::size_t>(1 + i % 40), char16_t(i)));
            while (!ring.Append(message, 10)) {
                std::this_thread::yield();
            }
        }
    });
    MessageRing::Held held(ring);
    for (int next = 0; next < kMessages;) {
        if (!held.TakeHead()) {
            std::this_thread::yield();
            continue;
        }
        ASSERT_EQ(held.Text().GetLength(), 1 + next % 40);
        ASSERT_EQ(held.Text()[0], char16_t(next));
        ++next;
    }
    producer.join();
    EXPECT_TRUE(ring.IsEmpty());
    EXPECT_EQ(ring.AppendedCount(), static_cast<ULONGLONG>(kMessages));
}

TEST(ThreadGate, CreateRefusesBadArguments) {
    const std::u16string longName(129, u'n');
    struct Case {
        LONG initial, maximum;
        const char16_t* name;
    } cases[] = {{0, 0, nullptr}, {2, 1, nullptr}, {-1, 1, nullptr}, {0, 1, longName.c_str()}};
    for (const Case& c : cases) {
        SetLastError(0);
        EXPECT_EQ(CreateThreadGate(c.initial, c.maximum, c.name), nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
    const std::u16string longest(128, u'n');
    Gate ok(CreateThreadGate(0, 1, longest.c_str()));
    EXPECT_NE(ok, nullptr);
}

TEST(ThreadGate, TryReleaseAndMaximum) {
    Gate s = Binary();
    EXPECT_EQ(WaitThreadGate(s.get(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
    LONG previous = -1;
    EXPECT_TRUE(ReleaseThreadGate(s.get(), 1, &previous));
    EXPECT_EQ(previous, 0);
    SetLastError(0);
    EXPECT_FALSE(ReleaseThreadGate(s.get(), 1, &previous));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(previous, 1);
    EXPECT_FALSE(ReleaseThreadGate(s.get(), -1, nullptr));
    EXPECT_EQ(WaitThreadGate(s.get(), 0), 0u);
    EXPECT_EQ(WaitThreadGate(s.get(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
}

TEST(ThreadGate, FailedTriesOweNoWakeUps) {
    Gate s = Binary();
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(WaitThreadGate(s.get(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
    }
    EXPECT_EQ(WaitThreadGate(s.get(), 5), static_cast<DWORD>(WAIT_TIMEOUT));
    LONG count = -1;
    LONG waiters = -1;
    ASSERT_TRUE(QueryThreadGate(s.get(), &count, &waiters));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(waiters, 0);
}

TEST(ThreadGate, NamedPairSharesOneCount) {
    Gate first(CreateThreadGate(0, 1, u"link-test"));
    Gate second(CreateThreadGate(1, 1, u"link-test")); // attaches: its arguments are ignored
    ASSERT_TRUE(first && second);
    EXPECT_EQ(WaitThreadGate(second.get(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_TRUE(ReleaseThreadGate(first.get(), 1, nullptr));
    EXPECT_EQ(WaitThreadGate(second.get(), 0), 0u);
    EXPECT_EQ(WaitThreadGate(first.get(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
}

TEST(ThreadGate, BlockedWaiterTakesTheReleasedCount) {
    Gate s = Binary();
    std::atomic<DWORD> result{99};
    std::thread waiter([&] { result = WaitThreadGate(s.get(), 60'000); });
    LONG waiters = 0;
    while (waiters == 0) {
        QueryThreadGate(s.get(), nullptr, &waiters);
        Sleep(1);
    }
    EXPECT_TRUE(ReleaseThreadGate(s.get(), 1, nullptr));
    waiter.join();
    EXPECT_EQ(result.load(), 0u);
    EXPECT_EQ(WaitThreadGate(s.get(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
}

// The worker threads wait on the events of the transmit and stop semaphores beside other handles, right
// after a failed try: a release must wake them although no Wait is in progress, and leave the count for them.
TEST(ThreadGate, EventWatcherWakesOnReleaseWithoutTakingTheCount) {
    Gate ready = Binary();
    Gate stop = Binary();
    std::atomic<DWORD> woke{99};
    std::atomic<bool> watching{false};
    std::thread watcher([&] {
        EXPECT_EQ(WaitThreadGate(ready.get(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
        EXPECT_EQ(WaitThreadGate(stop.get(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
        const HANDLE events[] = {ThreadGateEvent(ready.get()),
                                 ThreadGateEvent(stop.get())};
        watching = true;
        woke = WaitForMultipleObjects(2, events, FALSE, 60'000);
    });
    while (!watching) {
        Sleep(1);
    }
    Sleep(20);
    EXPECT_TRUE(ReleaseThreadGate(stop.get(), 1, nullptr));
    watcher.join();
    EXPECT_EQ(woke.load(), static_cast<DWORD>(WAIT_OBJECT_0 + 1));
    EXPECT_EQ(WaitThreadGate(stop.get(), 0), 0u);
}

// A release wakes a blocked waiter from inside the block's lock. A real-time waiter on the releaser's own
// processor takes that processor at once and then wants the lock the releaser still holds: were it only to
// yield, the releaser (ordinary scheduling) would not run again to let go of it until the kernel throttles
// real-time threads, most of a second later. Needs the right to real-time scheduling (CAP_SYS_NICE).
TEST(ThreadGate, RealTimeWaiterLetsAnOrdinaryReleaserOnItsProcessorFinish) {
    cpu_set_t allowed;
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    int cpu = 0;
    while (!CPU_ISSET(cpu, &allowed)) {
        ++cpu;
    }
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    Gate go = Binary();
    Gate back = Binary();
    Gate done = Binary();
    constexpr int kRounds = 20;
    std::atomic<bool> realTime{false};
    std::thread waiter([&] {
        pthread_setaffinity_np(pthread_self(), sizeof one, &one);
        sched_param priority{};
        priority.sched_priority = 10;
        realTime = pthread_setschedparam(pthread_self(), SCHED_FIFO, &priority) == 0;
        ReleaseThreadGate(back.get(), 1, nullptr);
        for (int round = 0; realTime && round < kRounds; ++round) {
            WaitThreadGate(go.get(), INFINITE);
            ReleaseThreadGate(back.get(), 1, nullptr);
        }
    });
    ASSERT_EQ(WaitThreadGate(back.get(), 60'000), 0u);
    if (!realTime) {
        waiter.join();
        GTEST_SKIP() << "no right to real-time scheduling";
    }
    std::thread releaser([&] {
        pthread_setaffinity_np(pthread_self(), sizeof one, &one);
        for (int round = 0; round < kRounds; ++round) {
            ReleaseThreadGate(go.get(), 1, nullptr);
            WaitThreadGate(back.get(), INFINITE);
        }
        ReleaseThreadGate(done.get(), 1, nullptr);
    });
    // Well within a round of the throttling; the joins wait out a failure.
    EXPECT_EQ(WaitThreadGate(done.get(), 5'000), 0u);
    releaser.join();
    waiter.join();
}

TEST(ThreadGate, ManyThreadsNeverTakeMoreThanReleased) {
    Gate s(CreateThreadGate(0, 1000, nullptr));
    std::atomic<int> taken{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                if (WaitThreadGate(s.get(), i % 3) == 0) {
                    ++taken;
                }
            }
        });
    }
    for (int i = 0; i < 300; ++i) {
        while (!ReleaseThreadGate(s.get(), 1, nullptr)) {
            Sleep(0);
        }
    }
    for (std::thread& t : threads) {
        t.join();
    }
    LONG count = 0;
    LONG waiters = 0;
    QueryThreadGate(s.get(), &count, &waiters);
    EXPECT_EQ(taken + count, 300);
    EXPECT_EQ(waiters, 0);
}

TEST(ThreadGate, LinkInstancesAreBinaryAndStartTaken) {
    CreateLinkGates();
    for (ThreadGate s : {g_receiveGate, g_transmitGate, g_stopGate}) {
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(WaitThreadGate(s, 0), static_cast<DWORD>(WAIT_TIMEOUT));
        EXPECT_TRUE(ReleaseThreadGate(s, 1, nullptr));
        EXPECT_FALSE(ReleaseThreadGate(s, 1, nullptr));
    }
    DestroyLinkGates();
    EXPECT_EQ(g_stopGate, nullptr);
}

} // namespace
