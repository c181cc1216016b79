/*
 * Checks which object a wait reports, what it consumes and when it ends, for single handles,
 * wait-any, wait-all and handles mixed with file descriptors. Most tests build a row of events
 * with Events, wait on them directly or from helper threads, then probe with Signalled what is
 * left. That probe is itself a wait and uses up an auto-reset event, so tests set such an event
 * again when they still need it. Where a signal must meet a thread already blocked, WaitForWaiters
 * comes before it. Helper threads are joined before the events they use are closed.
 */
#include "KernelTestSupport.h"

#include <atomic>
#include <unistd.h>
#include <vector>

using namespace kernel_test;

namespace {

using kernel_test::kObject0;
using kernel_test::kTimeout;

// Owns its events and closes them at the end of the scope, so it must outlive the threads waiting
// on them. Pass it by reference: a copy would close the same handles a second time.
struct Events {
    explicit Events(std::initializer_list<std::pair<bool, bool>> manualAndInitial) {
        for (auto [manual, initial] : manualAndInitial) {
            handles.push_back(CreateEventW(nullptr, manual, initial, nullptr));
        }
    }
    ~Events() {
        for (HANDLE h : handles) {
            CloseHandle(h);
        }
    }
    // Looks by waiting for 0 ms, so a true answer clears an auto-reset event and the next call
    // gives false; a manual-reset event stays as it was.
    bool Signalled(std::size_t i) const { return WaitForSingleObject(handles[i], 0) == kObject0; }
    std::vector<HANDLE> handles;
};

// Each pair holds manual reset first and the initial state second, the order of the CreateEventW
// arguments.
constexpr std::pair<bool, bool> kAutoSet{false, true};
constexpr std::pair<bool, bool> kAutoClear{false, false};
constexpr std::pair<bool, bool> kManualSet{true, true};
constexpr std::pair<bool, bool> kManualClear{true, false};

} // namespace

TEST(Wait, ManualResetStaysSignalledAutoResetIsConsumedOnce) {
    Events e{kManualSet, kAutoSet};
    EXPECT_TRUE(e.Signalled(0));
    EXPECT_TRUE(e.Signalled(0));
    EXPECT_TRUE(e.Signalled(1));
    EXPECT_FALSE(e.Signalled(1));

    ASSERT_TRUE(ResetEvent(e.handles[0]));
    EXPECT_FALSE(e.Signalled(0));
    ASSERT_TRUE(SetEvent(e.handles[1]));
    ASSERT_TRUE(SetEvent(e.handles[1])); // setting twice still releases only one wait
    EXPECT_TRUE(e.Signalled(1));
    EXPECT_FALSE(e.Signalled(1));
}

TEST(Wait, AnyAnswersTheLowestSignalledIndexAndTakesOnlyThatObject) {
    Events e{kAutoClear, kAutoSet, kAutoSet};
    // Events 1 and 2 are both set; the lower index wins, giving kObject0 + 1, and event 2 is still
    // there to be taken afterwards.
    EXPECT_EQ(WaitForMultipleObjects(3, e.handles.data(), FALSE, 0), kObject0 + 1);
    EXPECT_FALSE(e.Signalled(1));
    EXPECT_TRUE(e.Signalled(2));
}

TEST(Wait, AllTakesEveryObjectOrNone) {
    Events e{kAutoSet, kManualSet, kAutoClear};
    // One object missing: the wait times out and consumes nothing.
    EXPECT_EQ(WaitForMultipleObjects(3, e.handles.data(), TRUE, 20), kTimeout);
    EXPECT_TRUE(e.Signalled(0));
    // The probe above used up event 0, so it is set again for the complete attempt.
    SetEvent(e.handles[0]);

    SetEvent(e.handles[2]);
    // Now all three are set: one call takes both auto-reset events, while the manual-reset one
    // stays signalled.
    EXPECT_EQ(WaitForMultipleObjects(3, e.handles.data(), TRUE, 0), kObject0);
    EXPECT_FALSE(e.Signalled(0));
    EXPECT_TRUE(e.Signalled(1));
    EXPECT_FALSE(e.Signalled(2));
}

TEST(Wait, AllDoesNotConsumeAnEventWhileWaitingForTheOthers) {
    Events e{kAutoClear, kAutoClear};
    // Starts at a value other than kObject0, so the final check passes only if the waiter stored
    // its answer.
    std::atomic<DWORD> result{0xDEAD};
    HANDLE waiter = StartThread([&] {
        result = WaitForMultipleObjects(2, e.handles.data(), TRUE, INFINITE);
        return 0;
    });
    // The waiter must already be blocked, or the event could be set and taken before the wait-all
    // ever saw it.
    ASSERT_TRUE(WaitForWaiters(e.handles[0], 1));
    SetEvent(e.handles[0]);
    // The waiter has seen the first event (it polls it) but must leave it to this competing wait.
    EXPECT_EQ(WaitForSingleObject(e.handles[0], 5'000), kObject0);
    // The competing wait has taken event 0, so event 1 alone must not complete the pair.
    SetEvent(e.handles[1]);
    EXPECT_EQ(WaitForSingleObject(waiter, 200), kTimeout);
    // Event 1 was left set all along, so this second signal of event 0 completes the pair.
    SetEvent(e.handles[0]);
    Join(waiter);
    EXPECT_EQ(result.load(), kObject0);
    EXPECT_FALSE(e.Signalled(0));
    EXPECT_FALSE(e.Signalled(1));
}

TEST(Wait, AllIsAtomicAgainstACompetingWaiterUnderLoad) {
    // Counting semaphores keep every release, so any partial take by the wait-all shows in the totals.
    constexpr LONG kRounds = 1200;
    // Each semaphore gets kRounds releases in all, so even if nobody took one the maximum would
    // not refuse any.
    HANDLE pair[2] = {CreateSemaphoreW(nullptr, 0, kRounds, nullptr),
                      CreateSemaphoreW(nullptr, 0, kRounds, nullptr)};
    std::atomic<bool> stop{false};
    std::atomic<LONG> bothTaken{0};
    std::atomic<LONG> firstTaken{0};
    HANDLE all = StartThread([&] {
        while (!stop) {
            // The short time-out brings the loop back to look at stop; an endless wait could block
            // for good after the last release.
            if (WaitForMultipleObjects(2, pair, TRUE, 5) == kObject0) {
                ++bothTaken;
            }
        }
        return 0;
    });
    HANDLE competitor = StartThread([&] {
        while (!stop) {
            if (WaitForSingleObject(pair[0], 5) == kObject0) {
                ++firstTaken;
            }
        }
        return 0;
    });
    for (LONG i = 0; i < kRounds; ++i) {
        // Either order, sometimes with a pause between, so that both waiters often see only one of the two.
        const int first = i % 2;
        ASSERT_TRUE(ReleaseSemaphore(pair[first], 1, nullptr));
        // Remainders 0 and 1 pause, so two rounds in every eight leave a single release exposed,
        // one starting with each semaphore.
        if (i % 8 < 2) {
            Sleep(1);
        }
        ASSERT_TRUE(ReleaseSemaphore(pair[1 - first], 1, nullptr));
    }
    stop = true;
    Join(all);
    Join(competitor);
    LONG left[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
        // Both takers have ended, so this drains exactly what they left.
        while (WaitForSingleObject(pair[k], 0) == kObject0) {
            ++left[k];
        }
    }
    // Every release of the first semaphore went to the wait-all, to the competitor or is left
    // over; the second has no competitor. With 700 pairs and 400 single takes, 100 and 500 remain.
    // A half-done wait-all would make a sum fall short of 1200.
    EXPECT_EQ(bothTaken + firstTaken + left[0], kRounds);
    EXPECT_EQ(bothTaken + left[1], kRounds);
    CloseHandle(pair[0]);
    CloseHandle(pair[1]);
}

TEST(Wait, TimeOutsNeverEndEarly) {
    Events e{kAutoClear, kManualClear};
    for (DWORD ms : {0u, 1u, 30u, 120u}) {
        auto start = Clock::now();
        EXPECT_EQ(WaitForSingleObject(e.handles[0], ms), kTimeout);
        EXPECT_GE(MsSince(start), static_cast<std::int64_t>(ms)) << ms;

        start = Clock::now();
        // The same lower bound for the wait-all path, where neither event is set.
        EXPECT_EQ(WaitForMultipleObjects(2, e.handles.data(), TRUE, ms), kTimeout);
        EXPECT_GE(MsSince(start), static_cast<std::int64_t>(ms)) << ms;
    }
    // A generous bound only: the time-out must end the wait at all.
    auto start = Clock::now();
    EXPECT_EQ(WaitForMultipleObjects(2, e.handles.data(), FALSE, 50), kTimeout);
    EXPECT_LT(MsSince(start), 30'000);
}

TEST(Wait, ASignalFromAnotherThreadEndsAnInfiniteWait) {
    Events e{kAutoClear, kAutoClear};
    HANDLE setter = StartThread([&] {
        // Gives the main thread time to block first; if it is late, the auto-reset event stays set
        // and the answer is the same.
        Sleep(20);
        SetEvent(e.handles[1]);
        return 0;
    });
    EXPECT_EQ(WaitForMultipleObjects(2, e.handles.data(), FALSE, INFINITE), kObject0 + 1);
    Join(setter);
}

TEST(Wait, PulseOfAManualResetEventReleasesEveryWaiterAndLeavesItReset) {
    Events e{kManualClear};
    EXPECT_TRUE(PulseEvent(e.handles[0])); // nobody waiting: nothing happens
    EXPECT_FALSE(e.Signalled(0));

    std::vector<HANDLE> waiters;
    for (int i = 0; i < 3; ++i) {
        waiters.push_back(StartThread([&] { return WaitForSingleObject(e.handles[0], INFINITE); }));
    }
    // A pulse reaches only threads already waiting and leaves no signal behind, so a waiter
    // arriving later would block for good.
    ASSERT_TRUE(WaitForWaiters(e.handles[0], 3));
    EXPECT_TRUE(PulseEvent(e.handles[0]));
    for (HANDLE w : waiters) {
        ASSERT_EQ(WaitForSingleObject(w, 60'000), kObject0);
        DWORD code = 0;
        GetExitCodeThread(w, &code);
        EXPECT_EQ(code, kObject0);
        CloseHandle(w);
    }
    EXPECT_FALSE(e.Signalled(0));
}

TEST(Wait, PulseOfAnAutoResetEventReleasesOneWaiter) {
    Events e{kAutoClear};
    HANDLE waiters[2] = {StartThread([&] { return WaitForSingleObject(e.handles[0], INFINITE); }),
                         StartThread([&] { return WaitForSingleObject(e.handles[0], INFINITE); })};
    ASSERT_TRUE(WaitForWaiters(e.handles[0], 2));
    PulseEvent(e.handles[0]);
    // Thread handles are signalled when their thread ends, so this wait tells which of the two the
    // pulse released.
    const DWORD first = WaitForMultipleObjects(2, waiters, FALSE, 60'000);
    ASSERT_LT(first, kObject0 + 2);
    // The index of the one still waiting: if thread 1 ended, 1 - 1 picks waiters[0].
    HANDLE other = waiters[1 - (first - kObject0)];
    EXPECT_EQ(WaitForSingleObject(other, 200), kTimeout);
    EXPECT_FALSE(e.Signalled(0));
    // The remaining thread waits without a limit and needs its own signal before it can be joined.
    SetEvent(e.handles[0]);
    Join(other);
    CloseHandle(waiters[first - kObject0]);
}

TEST(Wait, HandlesAndDescriptorsTogether) {
    Events e{kAutoClear};
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    pollfd fd{pipeFds[0], POLLIN, 0};

    auto start = Clock::now();
    EXPECT_EQ(WaitForHandlesAndFds(1, e.handles.data(), 1, &fd, FALSE, 40), kTimeout);
    EXPECT_GE(MsSince(start), 40);

    ASSERT_EQ(write(pipeFds[1], "x", 1), 1);
    // Descriptors are numbered after the handles: with one handle the first descriptor answers
    // kObject0 + 1, with none, as further down, kObject0.
    EXPECT_EQ(WaitForHandlesAndFds(1, e.handles.data(), 1, &fd, FALSE, 0), kObject0 + 1);
    EXPECT_TRUE(fd.revents & POLLIN);
    // Handles come first, and the descriptor is only polled, never read.
    SetEvent(e.handles[0]);
    EXPECT_EQ(WaitForHandlesAndFds(1, e.handles.data(), 1, &fd, FALSE, 0), kObject0);
    EXPECT_EQ(WaitForHandlesAndFds(0, nullptr, 1, &fd, FALSE, INFINITE), kObject0);

    // Wait-all needs the handle and a ready descriptor.
    char byte;
    // Empties the pipe, so the descriptor is no longer ready for the wait-all that follows.
    ASSERT_EQ(read(pipeFds[0], &byte, 1), 1);
    SetEvent(e.handles[0]);
    EXPECT_EQ(WaitForHandlesAndFds(1, e.handles.data(), 1, &fd, TRUE, 20), kTimeout);
    // The event is still set after the time-out, so the failed wait-all did not consume it; the
    // probe does, hence the new SetEvent.
    EXPECT_TRUE(e.Signalled(0));
    SetEvent(e.handles[0]);
    HANDLE writer = StartThread([&] {
        Sleep(20);
        return static_cast<DWORD>(write(pipeFds[1], "y", 1));
    });
    EXPECT_EQ(WaitForHandlesAndFds(1, e.handles.data(), 1, &fd, TRUE, 60'000), kObject0);
    EXPECT_FALSE(e.Signalled(0));
    // The thread writes to the pipe, so it must be done before the descriptors are closed.
    Join(writer);
    close(pipeFds[0]);
    close(pipeFds[1]);
}

TEST(Wait, BadArgumentsFail) {
    Events e{kAutoSet};
    HANDLE closed = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    CloseHandle(closed);
    // A live handle, but to a kind of object that cannot be waited on.
    HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, nullptr);

    for (HANDLE bad : {static_cast<HANDLE>(nullptr), INVALID_HANDLE_VALUE, closed, mapping,
                       reinterpret_cast<HANDLE>(0x1234)}) {
        SetLastError(0);
        EXPECT_EQ(WaitForSingleObject(bad, 0), WAIT_FAILED);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
        // The good event is set and comes first, yet the bad handle after it must fail the whole
        // call. The handles therefore have to be checked before one is taken.
        HANDLE mixed[2] = {e.handles[0], bad};
        EXPECT_EQ(WaitForMultipleObjects(2, mixed, FALSE, 0), WAIT_FAILED);
    }
    EXPECT_TRUE(e.Signalled(0)); // the failed waits took nothing

    // Wait-all refuses the same object listed twice, even though it is signalled.
    HANDLE twice[2] = {e.handles[0], e.handles[0]};
    EXPECT_EQ(WaitForMultipleObjects(2, twice, TRUE, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // One handle above the limit; the call below it tries the other end, a count of 0.
    std::vector<HANDLE> many(MAXIMUM_WAIT_OBJECTS + 1, e.handles[0]);
    EXPECT_EQ(WaitForMultipleObjects(static_cast<DWORD>(many.size()), many.data(), FALSE, 0), WAIT_FAILED);
    EXPECT_EQ(WaitForMultipleObjects(0, many.data(), FALSE, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

    EXPECT_FALSE(SetEvent(closed));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(SetEvent(mapping)); // a handle of another kind
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(CloseHandle(closed));
    EXPECT_FALSE(CloseHandle(nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    CloseHandle(mapping);
}

// A signal writes the event's descriptor after letting the state lock go, so a reset from another thread can
// come between; a wait on the cleared event must still sleep rather than spin on a readable descriptor.
TEST(Wait, AnEventResetWhileItIsSignalledElsewhereLeavesNoBusyWait) {
    Events e{kManualClear};
    // Whether a set and a reset collide is a matter of timing, so the race is run many times.
    for (int round = 0; round < 20; ++round) {
        std::atomic<bool> stop{false};
        // A waiter keeps the descriptor made and polled while the two race.
        HANDLE waiter = StartThread([&] {
            while (!stop.load()) {
                WaitForSingleObject(e.handles[0], 1);
            }
            return 0;
        });
        HANDLE setter = StartThread([&] {
            while (!stop.load()) {
                SetEvent(e.handles[0]);
            }
            return 0;
        });
        HANDLE resetter = StartThread([&] {
            while (!stop.load()) {
                ResetEvent(e.handles[0]);
            }
            return 0;
        });
        Sleep(5);
        stop = true;
        Join(setter);
        Join(resetter);
        Join(waiter);
        // The race may stop with the event set. With all three threads joined, this reset gives a
        // known clear state for the measurement.
        ResetEvent(e.handles[0]);
        timespec before{};
        timespec after{};
        // This clock advances only while the calling thread runs: a sleeping wait costs almost
        // nothing, while a spinning one would use up close to its 100 ms.
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &before);
        EXPECT_EQ(WaitForSingleObject(e.handles[0], 100), kTimeout);
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &after);
        // Both parts become milliseconds, and a negative nanosecond difference is fine: 1 s and
        // -999,000,000 ns give 1000 - 999 = 1 ms.
        const double cpuMs = (after.tv_sec - before.tv_sec) * 1e3 + (after.tv_nsec - before.tv_nsec) / 1e6;
        EXPECT_LT(cpuMs, 20.0) << "round " << round;
    }
}
