#include "receiver/ThreadGate.h"

#include "platform/base/LastError.h"
#include "platform/kernel/Kernel.h"

#include <chrono>
#include <string>
#include <thread>

namespace {

// The shared block: five 32-bit fields in this order.
struct SharedBlock {
    LONG initialized;
    LONG lock;
    LONG waiters;
    LONG count;
    LONG maximum;
};
static_assert(sizeof(SharedBlock) == 20);

constexpr std::size_t kMaxNameLength = 128;
constexpr int kSpinLockYields = 16;

} // namespace

struct ThreadGateRecord {
    HANDLE event = nullptr;
    HANDLE mapping = nullptr;
    volatile SharedBlock* block = nullptr;
};

ThreadGate g_receiveGate = nullptr;
ThreadGate g_transmitGate = nullptr;
ThreadGate g_stopGate = nullptr;

namespace {

// Held for a few instructions, but a holder can lose its processor inside: a release wakes a waiter from
// within, and a real-time waiter on the same processor takes it at once. Yielding would hand the processor
// back to that waiter only, so after a few tries a waiter sleeps and lets the holder finish.
class SpinLock {
public:
    explicit SpinLock(volatile SharedBlock* block) : m_block(block) {
        for (int tries = 0; InterlockedExchange(const_cast<LONG*>(&m_block->lock), 1) != 0; ++tries) {
            if (tries < kSpinLockYields) {
                Sleep(0);
            } else {
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            }
        }
    }
    ~SpinLock() { InterlockedExchange(const_cast<LONG*>(&m_block->lock), 0); }
    SpinLock(const SpinLock&) = delete;
    SpinLock& operator=(const SpinLock&) = delete;

private:
    volatile SharedBlock* m_block;
};

std::u16string KernelName(const char16_t* prefix, LPCWSTR name) {
    return std::u16string(prefix) + name;
}

} // namespace

void DestroyThreadGate(ThreadGate gate) {
    if (gate == nullptr) {
        return;
    }
    if (gate->block != nullptr) {
        UnmapViewOfFile(const_cast<SharedBlock*>(gate->block));
    }
    if (gate->mapping != nullptr) {
        CloseHandle(gate->mapping);
    }
    if (gate->event != nullptr) {
        CloseHandle(gate->event);
    }
    delete gate;
}

ThreadGate CreateThreadGate(LONG initialCount, LONG maximumCount, LPCWSTR name) {
    if (maximumCount < 1 || initialCount > maximumCount || initialCount < 0 ||
        (name != nullptr && std::char_traits<char16_t>::length(name) > kMaxNameLength)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto* record = new (std::nothrow) ThreadGateRecord;
    if (record == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    const std::u16string eventName = name ? KernelName(u"QLM_MSECT_EVT_", name) : std::u16string();
    const std::u16string mappingName = name ? KernelName(u"QLM_MSECT_MMF_", name) : std::u16string();

    record->event = CreateEventW(nullptr, FALSE, FALSE, name ? eventName.c_str() : nullptr);
    if (record->event == nullptr) {
        const DWORD error = GetLastError();
        DestroyThreadGate(record);
        SetLastError(error);
        return nullptr;
    }
    record->mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                         sizeof(SharedBlock), name ? mappingName.c_str() : nullptr);
    const bool existed = record->mapping != nullptr && GetLastError() == ERROR_ALREADY_EXISTS;
    if (record->mapping != nullptr) {
        record->block = static_cast<SharedBlock*>(
            MapViewOfFile(record->mapping, FILE_MAP_WRITE | FILE_MAP_READ, 0, 0, sizeof(SharedBlock)));
    }
    if (record->block == nullptr) {
        const DWORD error = GetLastError();
        DestroyThreadGate(record);
        SetLastError(error);
        return nullptr;
    }
    volatile SharedBlock* block = record->block;
    if (existed) {
        while (InterlockedExchangeAdd(const_cast<LONG*>(&block->initialized), 0) == 0) {
            Sleep(0);
        }
    } else {
        block->lock = 0;
        block->waiters = 0;
        block->count = initialCount;
        block->maximum = maximumCount;
        InterlockedExchange(const_cast<LONG*>(&block->initialized), 1);
    }
    return record;
}

DWORD WaitThreadGate(ThreadGate gate, DWORD milliseconds) {
    if (gate == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    volatile SharedBlock* block = gate->block;
    for (;;) {
        {
            SpinLock lock(block);
            if (block->count >= 1) {
                block->count = block->count - 1;
                return 0;
            }
            block->waiters = block->waiters + 1;
            ResetEvent(gate->event);
        }
        if (WaitForSingleObject(gate->event, milliseconds) == WAIT_OBJECT_0) {
            continue;
        }
        // A waiter that gives up withdraws its claim on a wake-up; otherwise failed tries would pile up in
        // the counter of a gate that a worker thread tries several times a second, for months.
        SpinLock lock(block);
        if (WaitForSingleObject(gate->event, 0) == WAIT_OBJECT_0) {
            // A release paid this waiter just as it timed out: take the count it brought instead.
            if (block->count >= 1) {
                block->count = block->count - 1;
                return 0;
            }
            return WAIT_TIMEOUT;
        }
        if (block->waiters > 0) {
            block->waiters = block->waiters - 1;
        }
        return WAIT_TIMEOUT;
    }
}

BOOL ReleaseThreadGate(ThreadGate gate, LONG n, LONG* previousCount) {
    if (gate == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    volatile SharedBlock* block = gate->block;
    SpinLock lock(block);
    if (previousCount != nullptr) {
        *previousCount = block->count;
    }
    if (n < 0 || static_cast<long long>(block->count) + n > block->maximum) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    block->count = block->count + n;
    LONG woken = 0;
    while (woken < n && block->waiters > 0) {
        block->waiters = block->waiters - 1;
        SetEvent(gate->event);
        ++woken;
    }
    // Threads that watch the event together with other handles are not counted as waiters.
    if (n > 0 && woken == 0) {
        SetEvent(gate->event);
    }
    return TRUE;
}

HANDLE ThreadGateEvent(ThreadGate gate) {
    return gate ? gate->event : nullptr;
}

BOOL QueryThreadGate(ThreadGate gate, LONG* count, LONG* waiters) {
    if (gate == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    SpinLock lock(gate->block);
    if (count) {
        *count = gate->block->count;
    }
    if (waiters) {
        *waiters = gate->block->waiters;
    }
    return TRUE;
}

void CreateLinkGates() {
    g_receiveGate = CreateThreadGate(0, 1, nullptr);
    g_transmitGate = CreateThreadGate(0, 1, nullptr);
    g_stopGate = CreateThreadGate(0, 1, nullptr);
}

void DestroyLinkGates() {
    for (ThreadGate* gate : {&g_receiveGate, &g_transmitGate, &g_stopGate}) {
        DestroyThreadGate(*gate);
        *gate = nullptr;
    }
}
