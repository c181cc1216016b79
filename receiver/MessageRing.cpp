#include "receiver/MessageRing.h"

#include <algorithm>
#include <utility>

MessageRing g_receiveList;

MessageRing::MessageRing() {
    for (CString& slot : m_slots) {
        slot.Preallocate(static_cast<int>(MessageBatch::kLongestMessage));
    }
}

bool MessageRing::Append(CString& message, std::size_t cap, LONGLONG burstStart) {
    const ULONGLONG appended = m_appended.load(std::memory_order_relaxed);
    const ULONGLONG taken = m_taken.load(std::memory_order_acquire);
    if (appended - taken >= std::min(cap, kSlots)) {
        return false;
    }
    // The slot was given up by the taking side (its count passed it) and is not looked at again until the
    // count below is published.
    std::swap(m_slots[appended % kSlots], message);
    m_burstStarts[appended % kSlots] = burstStart;
    m_appended.store(appended + 1, std::memory_order_release);
    return true;
}

BOOL MessageRing::AddTail(const CString& text) {
    // The copy's buffer stays in the ring: it gets the room every slot has.
    CString copy;
    copy.Preallocate(
        static_cast<int>(std::max<std::size_t>(MessageBatch::kLongestMessage, text.str().size())));
    copy.Assign(text.str());
    return Append(copy) ? TRUE : FALSE;
}

bool MessageRing::TakeHead(CString& message) {
    const ULONGLONG taken = m_taken.load(std::memory_order_relaxed);
    if (taken == m_appended.load(std::memory_order_acquire)) {
        return false;
    }
    std::swap(m_slots[taken % kSlots], message);
    m_decodingBurstStart = m_burstStarts[taken % kSlots];
    m_taken.store(taken + 1, std::memory_order_release);
    return true;
}

CString MessageRing::RemoveHead() {
    // The buffer given to the slot in exchange keeps the room every slot has.
    CString message;
    if (IsEmpty()) {
        return message;
    }
    message.Preallocate(static_cast<int>(MessageBatch::kLongestMessage));
    TakeHead(message);
    return message;
}

void MessageRing::RemoveAll() {
    m_taken.store(m_appended.load(std::memory_order_acquire), std::memory_order_release);
}

BOOL MessageRing::IsEmpty() const {
    return GetCount() == 0 ? TRUE : FALSE;
}

INT_PTR MessageRing::GetCount() const {
    const ULONGLONG taken = m_taken.load(std::memory_order_acquire);
    const ULONGLONG appended = m_appended.load(std::memory_order_acquire);
    return appended > taken ? static_cast<INT_PTR>(appended - taken) : 0;
}

MessageRing::Held::Held(MessageRing& ring)
    : m_ring(ring), m_level(ring.m_sparesLent++), m_outerBurstStart(ring.m_decodingBurstStart) {
    if (m_level < kSpareLevels) {
        std::swap(m_text, m_ring.m_spares[m_level]);
    }
    if (m_text.GetCapacity() < MessageBatch::kLongestMessage) {
        m_text.Preallocate(static_cast<int>(MessageBatch::kLongestMessage));
    }
}

MessageRing::Held::~Held() {
    if (m_level < kSpareLevels) {
        std::swap(m_text, m_ring.m_spares[m_level]);
    }
    --m_ring.m_sparesLent;
    m_ring.m_decodingBurstStart = m_outerBurstStart;
}
