/*
 * Gathers received bytes into one line buffer and hands a line to the batch at each CR, so a line
 * may span several calls.
 */
#include "receiver/NmeaLineFramer.h"

#include "platform/base/WideRuntime.h"
#include "receiver/NmeaCheck.h"

#include <array>

// Made at start-up from the wide runtime's classes, which do not depend on the locale below U+0100.
const std::array<bool, 256> kPrintableBytes = [] {
    std::array<bool, 256> printable{};
    for (int i = 0; i < 256; ++i) {
        printable[static_cast<std::size_t>(i)] = iswprint(static_cast<char16_t>(i)) != 0;
    }
    return printable;
}();

void NmeaLineFramer::Feed(const BYTE* data, std::size_t size, MessageBatch& messages) {
    for (std::size_t i = 0; i < size; ++i) {
        const BYTE byte = data[i];
        if (byte == 0x0D) {
            std::size_t length = m_held;
            // CheckNmeaLine sees only lines that start with "$"; others pass unchecked, and a CR
            // with nothing held adds an empty message.
            if (length != 0 && m_line[0] == u'$' && !CheckNmeaLine(m_line, length)) {
                length = 0;
            }
            messages.Add(std::u16string_view(m_line, length));
            m_held = 0;
        } else if (kPrintableBytes[byte]) {
            m_line[m_held++] = byte;
            // Emptying the buffer at 800 units keeps the next unchecked write inside m_line.
            if (m_held >= kMaxLine) {
                m_held = 0;
            }
        }
    }
}
