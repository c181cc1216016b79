// The messages one read of the port completes, as a framer hands them on. The strings are kept when the batch
// is cleared, and each message is copied into the buffer of the one before it in that place. Each buffer
// gets room for the longest message there can be, once, so a framer in its steady state allocates nothing,
// whichever buffers come back to it from the receive ring.
#pragma once

#include "platform/base/CString.h"

#include <cstddef>
#include <string_view>
#include <vector>

class MessageBatch {
public:
    // No framer delivers a message this long (each gives a line up at 800 units).
    static constexpr std::size_t kLongestMessage = 800;

    // Forgets the messages, keeping their buffers.
    void clear() { m_count = 0; }
    std::size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }

    CString& operator[](std::size_t index) { return m_messages[index]; }
    const CString& operator[](std::size_t index) const { return m_messages[index]; }
    CString* begin() { return m_messages.data(); }
    CString* end() { return m_messages.data() + m_count; }
    const CString* begin() const { return m_messages.data(); }
    const CString* end() const { return m_messages.data() + m_count; }

    // Appends a message (one unit per received byte).
    void Add(std::u16string_view message);
    // Appends a message of received bytes, each widened to its unit.
    void AddBytes(const unsigned char* bytes, std::size_t size);

private:
    CString& NextSlot(std::size_t size);

    std::vector<CString> m_messages;
    std::size_t m_count = 0;
};
