/*
 * Checks mutual exclusion, atomic arithmetic and the tick counters, first by exact answers on one
 * thread and then by totals under contention. The contended cases go through RunOnThreads, which
 * joins its threads before it returns, so the totals can be read without further locking. A lost
 * update would leave a total short of threads times rounds. The timing checks set lower bounds for
 * elapsed time, because a busy machine may stretch a sleep.
 */
#include "KernelTestSupport.h"

#include <thread>
#include <vector>

using namespace kernel_test;

namespace {

// Runs one shared body on several threads at once, passing each its index from 0 to threads - 1.
// The body has to bear concurrent calls, since the threads do not get copies of it.
template <class Body>
void RunOnThreads(int threads, Body body) {
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) {
        // The index is captured by value because the loop goes on changing t; the body can be
        // captured by reference because it outlives the joins below.
        pool.emplace_back([&body, t] { body(t); });
    }
    for (auto& thread : pool) {
        thread.join();
    }
}

} // namespace

TEST(CriticalSection, IsRecursiveForItsOwnerAndExclusiveForOthers) {
    for (DWORD spin : {0u, 4000u}) {
        CRITICAL_SECTION section;
        ASSERT_TRUE(InitializeCriticalSectionAndSpinCount(&section, spin));
        EnterCriticalSection(&section);
        EXPECT_TRUE(TryEnterCriticalSection(&section));
        BOOL otherGot = TRUE;
        // The attempt needs another thread, as the owner would simply enter again. Joining at once
        // makes the answer ready to read.
        std::thread([&] { otherGot = TryEnterCriticalSection(&section); }).join();
        EXPECT_FALSE(otherGot);
        LeaveCriticalSection(&section);
        std::thread([&] { otherGot = TryEnterCriticalSection(&section); }).join();
        EXPECT_FALSE(otherGot); // entered twice, left once
        LeaveCriticalSection(&section);
        // This thread leaves what it entered, or the workers below would block for good.
        std::thread([&] {
            otherGot = TryEnterCriticalSection(&section);
            LeaveCriticalSection(&section);
        }).join();
        EXPECT_TRUE(otherGot);

        long counter = 0; // plain: only the section protects it
        RunOnThreads(4, [&](int) {
            for (int i = 0; i < 20000; ++i) {
                EnterCriticalSection(&section);
                ++counter;
                LeaveCriticalSection(&section);
            }
        });
        EXPECT_EQ(counter, 80000);
        DeleteCriticalSection(&section);
    }
}

TEST(Interlocked, IncrementAndDecrementAnswerTheNewValueTheOthersTheOld) {
    LONG volatile value = 5;
    EXPECT_EQ(InterlockedIncrement(&value), 6);
    EXPECT_EQ(InterlockedDecrement(&value), 5);
    EXPECT_EQ(InterlockedExchange(&value, 10), 5);
    EXPECT_EQ(InterlockedExchangeAdd(&value, 3), 10);
    // The new value comes before the comparand: 10 + 3 = 13 is compared with 99, so 1 is not
    // stored and the old 13 is the answer.
    EXPECT_EQ(InterlockedCompareExchange(&value, 1, 99), 13); // no match: unchanged
    EXPECT_EQ(value, 13);
    EXPECT_EQ(InterlockedCompareExchange(&value, 1, 13), 13);
    EXPECT_EQ(value, 1);
    LONG volatile top = 0x7FFFFFFF;
    EXPECT_EQ(InterlockedIncrement(&top), static_cast<LONG>(0x80000000u)); // wraps, as the hardware does

    int a = 0, b = 0;
    PVOID volatile pointer = &a;
    EXPECT_EQ(InterlockedExchangePointer(&pointer, &b), &a);
    EXPECT_EQ(InterlockedCompareExchangePointer(&pointer, &a, &a), &b);
    EXPECT_EQ(pointer, &b);
    EXPECT_EQ(InterlockedCompareExchangePointer(&pointer, &a, &b), &b);
    EXPECT_EQ(pointer, &a);
}

TEST(Interlocked, NoUpdateIsLostUnderContention) {
    constexpr int kThreads = 4;
    constexpr int kRounds = 50000;
    LONG volatile up = 0;
    LONG volatile down = 0;
    LONG volatile sum = 0;
    LONG volatile casCount = 0;
    LONGLONG volatile wide = 0;
    RunOnThreads(kThreads, [&](int t) {
        for (int i = 0; i < kRounds; ++i) {
            InterlockedIncrement(&up);
            InterlockedDecrement(&down);
            // Each thread adds a different amount, 1 to 4, so the sum is 50000 * 10 = 500000.
            InterlockedExchangeAdd(&sum, t + 1);
            InterlockedIncrement64(&wide);
            LONG seen;
            // An answer other than seen means another thread changed the count in between, so the
            // loop reads again. Each round thus adds exactly one.
            do {
                seen = __atomic_load_n(&casCount, __ATOMIC_RELAXED);
            } while (InterlockedCompareExchange(&casCount, seen + 1, seen) != seen);
        }
    });
    EXPECT_EQ(up, kThreads * kRounds);
    EXPECT_EQ(down, -kThreads * kRounds);
    EXPECT_EQ(sum, kRounds * (1 + 2 + 3 + 4));
    EXPECT_EQ(casCount, kThreads * kRounds);
    EXPECT_EQ(wide, kThreads * kRounds);
}

TEST(Ticks, FollowTheMonotonicClock) {
    const ULONGLONG before64 = GetTickCount64();
    const DWORD before = GetTickCount();
    LARGE_INTEGER frequency{}, qpcBefore{}, qpcAfter{};
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    EXPECT_EQ(frequency.QuadPart, 10'000'000);
    ASSERT_TRUE(QueryPerformanceCounter(&qpcBefore));
    const auto start = Clock::now();
    Sleep(30);
    EXPECT_GE(MsSince(start), 30);
    ASSERT_TRUE(QueryPerformanceCounter(&qpcAfter));
    EXPECT_GE(GetTickCount64() - before64, 29u); // millisecond truncation at both ends
    // The cast keeps the subtraction modulo 2^32, so a wrap does no harm: from 0xFFFFFFF0 to 0x10
    // is still 32.
    EXPECT_GE(static_cast<DWORD>(GetTickCount() - before), 29u);
    // At ten million counts a second, 30 ms is 300000 counts.
    EXPECT_GE(qpcAfter.QuadPart - qpcBefore.QuadPart, 30 * frequency.QuadPart / 1000);
    // The 32-bit count is the 64-bit one's low half: read between two readings of it, it lies between them
    // however long this thread was held up in between.
    const ULONGLONG earlier64 = GetTickCount64();
    const DWORD now32 = GetTickCount();
    const ULONGLONG later64 = GetTickCount64();
    // A reading from before earlier64 would wrap to a huge difference and fail the comparison.
    EXPECT_LE(static_cast<DWORD>(now32 - static_cast<DWORD>(earlier64)),
              static_cast<DWORD>(later64 - earlier64));
    Sleep(0);
    // The answer 0 means the time ran out without a queued callback ending the wait.
    EXPECT_EQ(SleepEx(1, TRUE), 0u);
    EXPECT_FALSE(QueryPerformanceCounter(nullptr));
}
