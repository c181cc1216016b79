#include "receiver/PpsTickMailbox.h"

#include <cstring>
#include <thread>
#include <type_traits>

static_assert(std::is_trivially_copyable_v<PpsTick>, "a tick is copied word by word");

PpsTickMailbox g_ppsTicks;

PpsTickMailbox::PpsTickMailbox() {
    Store(PpsTick{});
}

void PpsTickMailbox::Store(const PpsTick& tick) {
    std::uint64_t words[kWords] = {};
    std::memcpy(words, &tick, sizeof tick);
    const std::uint64_t version = m_version.load(std::memory_order_relaxed);
    m_version.store(version + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    for (std::size_t i = 0; i < kWords; ++i) {
        m_words[i].store(words[i], std::memory_order_relaxed);
    }
    m_version.store(version + 2, std::memory_order_release);
}

bool PpsTickMailbox::Post(const PpsTick& tick) {
    bool shut = false;
    if (!m_gateShut.compare_exchange_strong(shut, true)) {
        return false;
    }
    // Until the store below a reader of the data mark meets the last tick's: nothing after this edge is
    // queued yet, and at worst the data before it waits for this tick, which decodes it first.
    PpsTick numbered = tick;
    numbered.sequence = ++m_posted;
    Store(numbered);
    return true;
}

PpsTick PpsTickMailbox::Latest() const {
    std::uint64_t words[kWords];
    for (;;) {
        const std::uint64_t before = m_version.load(std::memory_order_acquire);
        if (before % 2 != 0) {
            // The receive thread is between its stores: a few instructions, unless it was preempted there.
            std::this_thread::yield();
            continue;
        }
        for (std::size_t i = 0; i < kWords; ++i) {
            words[i] = m_words[i].load(std::memory_order_relaxed);
        }
        std::atomic_thread_fence(std::memory_order_acquire);
        if (m_version.load(std::memory_order_relaxed) == before) {
            break;
        }
    }
    PpsTick tick;
    std::memcpy(&tick, words, sizeof tick);
    return tick;
}

std::uint64_t PpsTickMailbox::WaitingDataMark() const {
    return m_gateShut.load() ? Latest().dataMark : kNoTickWaiting;
}

void PpsTickMailbox::EndHold() {
    m_gateShut.store(false);
}

void PpsTickMailbox::Reset() {
    m_posted = 0;
    Store(PpsTick{});
    m_gateShut.store(true);
}
