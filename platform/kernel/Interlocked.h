// Interlocked operations: atomic, each a full memory barrier. Results: Increment and
// Decrement answer the new value, the others the value before.
#pragma once

#include "platform/base/Win32Types.h"

// Answers the value after the addition, so two threads counting up from 0 get 1 and 2, never the
// same number. The builtin wraps at the top of the range instead of being undefined.
inline LONG InterlockedIncrement(LONG volatile* target) {
    return __atomic_add_fetch(target, 1, __ATOMIC_SEQ_CST);
}
// Answers the value after the subtraction: of several threads counting down to zero, exactly one
// sees 0.
inline LONG InterlockedDecrement(LONG volatile* target) {
    return __atomic_sub_fetch(target, 1, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedExchange(LONG volatile* target, LONG value) {
    return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}
// Answers the value before the addition: adding 5 to 10 leaves 15 and returns 10. A negative value
// subtracts.
inline LONG InterlockedExchangeAdd(LONG volatile* target, LONG value) {
    return __atomic_fetch_add(target, value, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedCompareExchange(LONG volatile* target, LONG exchange, LONG comparand) {
    // On a mismatch the builtin writes the value it found into the local comparand; on a match
    // comparand already equals it. Returning comparand therefore gives the old value either way:
    // with 5 in the target, comparand 5 and exchange 9 store 9 and return 5, while comparand 4
    // stores nothing and also returns 5. The false asks for the strong form, which does not fail
    // spuriously, so a result equal to the comparand passed in means the store happened.
    __atomic_compare_exchange_n(target, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return comparand;
}

inline LONGLONG InterlockedIncrement64(LONGLONG volatile* target) {
    return __atomic_add_fetch(target, 1, __ATOMIC_SEQ_CST);
}
inline LONGLONG InterlockedDecrement64(LONGLONG volatile* target) {
    return __atomic_sub_fetch(target, 1, __ATOMIC_SEQ_CST);
}
inline LONGLONG InterlockedExchange64(LONGLONG volatile* target, LONGLONG value) {
    return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}
inline LONGLONG InterlockedExchangeAdd64(LONGLONG volatile* target, LONGLONG value) {
    return __atomic_fetch_add(target, value, __ATOMIC_SEQ_CST);
}
inline LONGLONG InterlockedCompareExchange64(LONGLONG volatile* target, LONGLONG exchange,
                                             LONGLONG comparand) {
    __atomic_compare_exchange_n(target, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return comparand;
}

inline PVOID InterlockedExchangePointer(PVOID volatile* target, PVOID value) {
    return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}
inline PVOID InterlockedCompareExchangePointer(PVOID volatile* target, PVOID exchange, PVOID comparand) {
    // Compares the addresses only, not what they point to; comparand ends up holding the pointer
    // found, as in the integer versions.
    __atomic_compare_exchange_n(target, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return comparand;
}

inline void MemoryBarrier() {
    __atomic_thread_fence(__ATOMIC_SEQ_CST);
}
