/*
 * Derives tick counts, the performance counter and sleep deadlines from one source, MonotonicNs().
 * Ticks divide its nanoseconds down to milliseconds, and the counter rescales them to 100 ns
 * counts. The two conversions between counts and nanoseconds split off whole seconds first, which
 * keeps the intermediate products small.
 */
#include "platform/kernel/Ticks.h"

#include "platform/base/LastError.h"
#include "platform/kernel/KernelDetail.h"
#include "platform/kernel/PerformanceCounter.h"

#include <cerrno>
#include <ctime>
#include <sched.h>
#include <unistd.h>

using kernel_detail::MonotonicNs;

namespace {

// The performance counter's rate: counts of 100 ns.
constexpr std::int64_t kCounterHz = 10'000'000;
constexpr std::int64_t kNsPerSecond = 1'000'000'000;

} // namespace

// Keeps the low 32 bits of the 64-bit count, hence the wrap.
DWORD GetTickCount() {
    return static_cast<DWORD>(GetTickCount64());
}

ULONGLONG GetTickCount64() {
    return static_cast<ULONGLONG>(MonotonicNs() / 1'000'000);
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
    if (count == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    count->QuadPart = NsToPerformanceCounter(MonotonicNs());
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
    if (frequency == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    frequency->QuadPart = kCounterHz;
    return TRUE;
}

std::int64_t PerformanceCounterToNs(LONGLONG counts) {
    // In two parts, so that no product overflows however long the span.
    return counts / kCounterHz * kNsPerSecond + counts % kCounterHz * kNsPerSecond / kCounterHz;
}

// Goes through the counter, so the result is a multiple of 100 ns, as converted counter readings
// are.
std::int64_t PerformanceCounterNowNs() {
    LARGE_INTEGER counter{};
    QueryPerformanceCounter(&counter);
    return PerformanceCounterToNs(counter.QuadPart);
}

// Rounds down to whole counts: 1,234,567,890 ns gives 10,000,000 + 2,345,678 = 12,345,678, and the
// last 90 ns are dropped.
LONGLONG NsToPerformanceCounter(std::int64_t nanoseconds) {
    return nanoseconds / kNsPerSecond * kCounterHz + nanoseconds % kNsPerSecond * kCounterHz / kNsPerSecond;
}

void Sleep(DWORD milliseconds) {
    if (milliseconds == 0) {
        sched_yield();
        return;
    }
    // Must come before the deadline arithmetic, which would take INFINITE as a finite number of
    // milliseconds. pause() returns after a handled signal, hence the loop.
    if (milliseconds == INFINITE) {
        for (;;) {
            pause();
        }
    }
    // An absolute deadline, so that interruptions do not stretch the sleep.
    const std::int64_t deadline = MonotonicNs() + static_cast<std::int64_t>(milliseconds) * 1'000'000;
    const timespec until{static_cast<time_t>(deadline / 1'000'000'000),
                         static_cast<long>(deadline % 1'000'000'000)};
    // clock_nanosleep returns its error instead of setting errno.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

DWORD SleepEx(DWORD milliseconds, BOOL) {
    Sleep(milliseconds);
    return 0;
}
