/*
 * Appends messages to a batch whose strings outlive a clear, so m_count, not the vector's size,
 * tells which are current.
 */
#include "receiver/MessageBatch.h"

#include <algorithm>

CString& MessageBatch::NextSlot(std::size_t size) {
    if (m_count == m_messages.size()) {
        // Growing the vector may move its strings, which ends references taken into the batch
        // earlier.
        m_messages.emplace_back();
    }
    CString& slot = m_messages[m_count++];
    if (slot.GetCapacity() < kLongestMessage) {
        slot.Preallocate(static_cast<int>(std::max(size, kLongestMessage)));
    }
    return slot;
}

void MessageBatch::Add(std::u16string_view message) {
    NextSlot(message.size()).Assign(message);
}

void MessageBatch::AddBytes(const unsigned char* bytes, std::size_t size) {
    CString& slot = NextSlot(size);
    const int length = static_cast<int>(size);
    std::copy(bytes, bytes + size, slot.GetBufferSetLength(length));
    slot.ReleaseBuffer(length);
}
