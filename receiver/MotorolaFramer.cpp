#include "receiver/MotorolaFramer.h"

#include "receiver/OncoreMessageTable.h"

#include <algorithm>
#include <cstring>

namespace {

// The check of the `length` units of a candidate message at `start`.
bool IsWholeMessage(const std::u16string& line, std::size_t start, std::size_t length) {
    const std::size_t end = start + length;
    if (line[end - 2] != 0x0D || line[end - 1] != 0x0A) {
        return false;
    }
    if (line.compare(start, 4, u"@@Eq") == 0) {
        return true;
    }
    unsigned sum = 0;
    for (std::size_t i = start; i < end - 3; ++i) {
        sum ^= line[i];
    }
    return sum == line[end - 3];
}

std::size_t LengthAt(const std::u16string& line, std::size_t start) {
    return line.size() - start > 6 ? OncoreMessageLength(line[start + 2], line[start + 3]) : 0;
}

// A whole message that ends with the line's last unit and starts after its first: it shows that what the
// line began with was no message (a false "@@", a message cut short) without waiting for that one's length.
std::size_t FindMessageEndingHere(const std::u16string& line) {
    for (std::size_t at = line.find(u"@@", 1); at != std::u16string::npos; at = line.find(u"@@", at + 1)) {
        const std::size_t length = LengthAt(line, at);
        if (length != 0 && line.size() - at == length && IsWholeMessage(line, at, length)) {
            return at;
        }
    }
    return std::u16string::npos;
}

} // namespace

void MotorolaFramer::Feed(const BYTE* data, std::size_t size, MessageBatch& messages, bool firmwareUpload) {
    if (m_line.capacity() < kMaxLine) {
        // Room for the longest line at once: the line is never grown a few units at a time.
        m_line.reserve(kMaxLine);
    }
    if (firmwareUpload) {
        for (std::size_t i = 0; i < size; ++i) {
            const BYTE byte = data[i];
            m_line.push_back(byte);
            if (byte == 0x0A || m_line[0] <= 27) {
                messages.Add(m_line);
                m_line.clear();
            } else if (m_line.size() >= kMaxLine) {
                m_line.clear();
            }
        }
        return;
    }
    // The bytes up to each LF are taken as one run; a line that reaches kMaxLine units before its LF is
    // started again there.
    for (std::size_t i = 0; i < size;) {
        const void* lf = std::memchr(data + i, 0x0A, size - i);
        const std::size_t runEnd =
            lf != nullptr ? static_cast<std::size_t>(static_cast<const BYTE*>(lf) - data) : size;
        while (i < runEnd) {
            const std::size_t held = m_line.size();
            // A line held at the limit (none is: what waits after an LF is shorter than the longest
            // message) would take one more unit and start again.
            const std::size_t take = held < kMaxLine ? std::min(runEnd - i, kMaxLine - held) : 1;
            m_line.resize(held + take);
            std::copy(data + i, data + i + take, m_line.begin() + static_cast<std::ptrdiff_t>(held));
            i += take;
            if (m_line.size() >= kMaxLine) {
                m_line.clear();
            }
        }
        if (lf != nullptr) {
            m_line.push_back(0x0A);
            ++i;
            TakeMessages(messages);
        }
    }
}

void MotorolaFramer::TakeMessages(MessageBatch& messages) {
    for (;;) {
        const std::size_t start = m_line.find(u"@@");
        if (start == std::u16string::npos) {
            m_line.clear();
            return;
        }
        m_line.erase(0, start);
        const std::size_t length = LengthAt(m_line, 0);
        if (length == 0 && m_line.size() < 7) {
            return; // the id may still be coming
        }
        if (length != 0 && m_line.size() >= length && IsWholeMessage(m_line, 0, length)) {
            messages.Add(std::u16string_view(m_line).substr(0, length - 3));
            m_line.erase(0, length);
            continue;
        }
        if (length != 0 && m_line.size() < length) {
            const std::size_t later = FindMessageEndingHere(m_line);
            if (later == std::u16string::npos) {
                return; // that LF was a payload byte
            }
            m_line.erase(0, later);
            continue;
        }
        m_line.erase(0, 1);
    }
}
