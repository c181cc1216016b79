/*
 * Cuts text out of a message, shortening requests that run past its end.
 */
#include "receiver/ByteReader.h"

#include <algorithm>
#include <string_view>

CString ByteReader::Chars(int first, int count) const {
    if (first < 0 || first >= m_size || count <= 0) {
        return CString();
    }
    // With m_size 10, first 8 and count 5, min(5, 2) takes two units.
    return CString(
        std::u16string_view(m_units + first, static_cast<std::size_t>(std::min(count, m_size - first))));
}

CString ByteReader::ZeroEndedText(int first, int count) const {
    CString text;
    // Holds ends the loop when no zero comes.
    for (int at = first; at < first + count && Holds(at, 1); ++at) {
        const unsigned byte = U8(at);
        if (byte == 0) {
            break;
        }
        text += static_cast<TCHAR>(byte);
    }
    return text;
}
