#include "receiver/UbxFramer.h"

#include "receiver/NmeaCheck.h"
#include "receiver/NmeaLineFramer.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace {

// Whether the units (their low bytes) have the check bytes of the UBX Fletcher sums: the first sum adds
// the bytes, the second the first's running values. Both are needed modulo 256 only, so 32-bit sums that
// wrap give them; n bytes a step add to the second sum n times the first sum before them and the bytes
// weighted n down to 1.
template <class Unit>
bool HasUbxCheck(const Unit* units, std::size_t count, unsigned checkA, unsigned checkB) {
    std::uint32_t a = 0;
    std::uint32_t b = 0;
    std::size_t i = 0;
    if constexpr (sizeof(Unit) == 1) {
        // Bytes eight a step, in the 16-bit lanes of a 64-bit word (even bytes in one word, odd in another):
        // a multiplication gathers the lanes, weighted by its factor's lanes, into the top lane, and no lane
        // overflows into the next (at most 255 times 20).
        constexpr std::uint64_t kLowBytes = 0x00FF00FF00FF00FFull;
        for (; i + 8 <= count; i += 8) {
            std::uint64_t word;
            std::memcpy(&word, units + i, sizeof word);
            if constexpr (std::endian::native == std::endian::big) {
                word = __builtin_bswap64(word);
            }
            const std::uint64_t even = word & kLowBytes, odd = (word >> 8) & kLowBytes;
            const auto sum = static_cast<std::uint32_t>(((even + odd) * 0x0001000100010001ull) >> 48);
            const auto weighted = static_cast<std::uint32_t>(((even * 0x0008000600040002ull) >> 48) +
                                                             ((odd * 0x0007000500030001ull) >> 48));
            b += 8 * a + weighted;
            a += sum;
        }
    }
    for (; i + 4 <= count; i += 4) {
        const std::uint32_t d0 = units[i] & 0xFFu, d1 = units[i + 1] & 0xFFu, d2 = units[i + 2] & 0xFFu,
                            d3 = units[i + 3] & 0xFFu;
        b += 4 * a + 4 * d0 + 3 * d1 + 2 * d2 + d3;
        a += d0 + d1 + d2 + d3;
    }
    for (; i < count; ++i) {
        a += units[i] & 0xFFu;
        b += a;
    }
    return (a & 0xFF) == checkA && (b & 0xFF) == checkB;
}

} // namespace

bool IsValidUbxFrame(const std::u16string& frame) {
    const std::size_t size = frame.size();
    return size >= 8 && HasUbxCheck(frame.data() + 2, size - 4, frame[size - 2], frame[size - 1]);
}

void UbxFramer::Reset() {
    m_state = Position::Scanning;
    m_payloadLength = 0;
    m_afterCr = false;
    m_line.clear();
}

void UbxFramer::Feed(const BYTE* data, std::size_t size, MessageBatch& messages) {
    if (m_line.capacity() < kMaxLine) {
        // Room for the longest frame at once: the line is never grown a few units at a time.
        m_line.reserve(kMaxLine);
    }
    std::size_t i = 0;
    while (i < size) {
        if (m_state == Position::Payload) {
            // A payload's bytes need no look: they are taken as one run.
            const std::size_t take = std::min(m_payloadLength + 6 - m_line.size(), size - i);
            // Widened in place: appending the bytes as a range would build a temporary string first.
            const std::size_t held = m_line.size();
            m_line.resize(held + take);
            std::copy(data + i, data + i + take, m_line.begin() + static_cast<std::ptrdiff_t>(held));
            i += take;
            if (m_line.size() == m_payloadLength + 6) {
                m_state = Position::CheckA;
            }
            continue;
        }
        if (m_state == Position::Scanning && !m_afterCr) {
            // Nothing is taken until a frame or a sentence begins.
            while (i < size && data[i] != 0xB5 && data[i] != '$') {
                ++i;
            }
            // A frame whose bytes all came in this read is checked and taken at once; one cut off by the
            // read's end, or with a length no frame has, goes through the states byte by byte.
            if (const std::size_t taken = TakeWholeFrame(data + i, size - i, messages)) {
                i += taken;
                continue;
            }
        } else if (m_state == Position::TextLine) {
            // A text line's bytes up to its end, or up to where it grows too long, as one run.
            for (; i < size && data[i] != 0x0D && data[i] != 0x0A && m_line.size() + 1 < kMaxLine; ++i) {
                if (IsPrintableByte(data[i])) {
                    m_line.push_back(data[i]);
                }
            }
        }
        if (i < size) {
            FeedByte(data[i++], messages);
        }
    }
}

std::size_t UbxFramer::TakeWholeFrame(const BYTE* data, std::size_t size, MessageBatch& messages) {
    if (size < 8 || data[0] != 0xB5 || data[1] != 0x62) {
        return 0;
    }
    const std::size_t payload = data[4] | static_cast<std::size_t>(data[5]) << 8;
    if (payload > kMaxPayload || size < payload + 8) {
        return 0;
    }
    if (HasUbxCheck(data + 2, payload + 4, data[payload + 6], data[payload + 7])) {
        messages.AddBytes(data, payload + 8);
    }
    return payload + 8;
}

void UbxFramer::FeedByte(BYTE byte, MessageBatch& messages) {
    switch (m_state) {
    case Position::Scanning:
        if (m_afterCr) {
            m_afterCr = false;
            if (byte == 0x0A) {
                return;
            }
        }
        if (byte == 0xB5) {
            m_line.assign(1, byte);
            m_state = Position::SecondSync;
        } else if (byte == '$') {
            m_line.assign(1, byte);
            m_state = Position::TextLine;
        }
        return;
    case Position::SecondSync:
        if (byte == 0x62) {
            m_line.push_back(byte);
            m_state = Position::Class;
        } else {
            // Not a frame after all: this byte may begin the next one.
            m_line.clear();
            m_state = Position::Scanning;
            FeedByte(byte, messages);
        }
        return;
    case Position::Class:
        m_line.push_back(byte);
        m_state = Position::Id;
        return;
    case Position::Id:
        m_line.push_back(byte);
        m_state = Position::LengthLow;
        return;
    case Position::LengthLow:
        m_line.push_back(byte);
        m_payloadLength = byte;
        m_state = Position::LengthHigh;
        return;
    case Position::LengthHigh:
        m_line.push_back(byte);
        m_payloadLength += static_cast<std::size_t>(byte) * 256;
        if (m_payloadLength > kMaxPayload) {
            // A length no frame can have (or a false start): look for a frame in what was taken for its head.
            const std::u16string held = m_line.substr(1);
            m_line.clear();
            m_state = Position::Scanning;
            for (char16_t unit : held) {
                FeedByte(static_cast<BYTE>(unit), messages);
            }
            return;
        }
        m_state = m_payloadLength == 0 ? Position::CheckA : Position::Payload;
        return;
    case Position::Payload:
        m_line.push_back(byte);
        if (m_line.size() == m_payloadLength + 6) {
            m_state = Position::CheckA;
        }
        return;
    case Position::CheckA:
        m_line.push_back(byte);
        m_state = Position::CheckB;
        return;
    case Position::CheckB:
        m_line.push_back(byte);
        if (IsValidUbxFrame(m_line)) {
            messages.Add(m_line);
        }
        m_line.clear();
        m_state = Position::Scanning;
        return;
    case Position::TextLine:
        if (byte == 0x0D || byte == 0x0A) {
            if (!CheckNmeaLine(m_line)) {
                m_line.clear();
            }
            messages.Add(m_line);
            m_line.clear();
            m_afterCr = byte == 0x0D;
            m_state = Position::Scanning;
        } else if (IsPrintableByte(byte)) {
            if (m_line.size() + 1 >= kMaxLine) {
                m_line.clear();
                m_state = Position::Scanning;
                FeedByte(byte, messages);
                return;
            }
            m_line.push_back(byte);
        }
        return;
    }
}
