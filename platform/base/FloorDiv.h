// Integer division rounded toward minus infinity, for calendar and clock arithmetic: a time before an epoch
// falls in the unit that began before it (-1 ms lies in second -1, not in second 0), so the remainder
// a - FloorDiv(a, b) * b always has the divisor's sign.
#pragma once

#include <cstdint>

constexpr std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if (a % b != 0 && (a < 0) != (b < 0)) {
        --q;
    }
    return q;
}
