// The performance counter's counts (QueryPerformanceCounter) in nanoseconds and back: the one conversion the
// port's stamps, the receive thread and the clock setting share.
#pragma once

#include "platform/base/Win32Types.h"

#include <cstdint>

// A span of the counter in nanoseconds, and nanoseconds in counts (rounded down to whole counts); neither
// overflows however long the span.
std::int64_t PerformanceCounterToNs(LONGLONG counts);
LONGLONG NsToPerformanceCounter(std::int64_t nanoseconds);
// The counter read now, in nanoseconds: the one read of the monotonic clock the edges are stamped on.
std::int64_t PerformanceCounterNowNs();
