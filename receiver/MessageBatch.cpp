#include "receiver/MessageBatch.h"

#include <algorithm>

void MessageBatch::Add(std::u16string_view message) {
    if (m_count == m_messages.size()) {
        m_messages.emplace_back();
    }
    CString& slot = m_messages[m_count++];
    if (slot.GetCapacity() < kLongestMessage) {
        slot.Preallocate(static_cast<int>(std::max(message.size(), kLongestMessage)));
    }
    slot.Assign(message);
}
