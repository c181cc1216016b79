// Numbers written into texts the way the decoders' formats print them, without the format engine: the
// position, satellite and T-RAIM messages print dozens of numbers each, and the satellites grid's count cells
// are filled with every position message. Each writes exactly the units its format would.
#pragma once

#include "platform/base/CString.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <string_view>

// The satellites grid's count cells ("8 Visible", "11 Tracked": a "%1.1u" and a word): `text` becomes the
// count followed by `word` (at most 16 units), in its own buffer; answers `text`.
const CString& CountText(CString& text, unsigned count, std::u16string_view word);

// Appends the value as "%.Nd" prints it for N = `minDigits`: at least that many digits, after any sign. For
// a value without sign that is also "%0Nd", "%0Nu" and "%0.Nu"; with N = 1, "%d" and "%u".
void AppendDecimal(CString& text, long long value, int minDigits = 1);
// Appends the value as "%.Nx" and "%0Nx" print it for N = `digits` (at least that many digits; with
// `upperCase` "%.NX").
void AppendHex(CString& text, unsigned value, int digits, bool upperCase = false);
// Appends the value as "%W.Pf" prints it for W = `width`, P = `decimals` ("%0W.Pf" with `zeroPad`).
void AppendFixed(CString& text, double value, int decimals, int width = 0, bool zeroPad = false);
// Appends the value as "%W.Pe" prints it for W = `width`, P = `decimals` (also "%#W.Pe" with decimals),
// three exponent digits and all.
void AppendScientific(CString& text, double value, int decimals, int width = 0);

// Units gathered on the stack and appended to a text at once, the numbers as the functions above write
// them: a record of dozens of fields costs a few appends instead of two a field. The text has them when
// the appender ends, or after Flush.
class TextAppender {
public:
    explicit TextAppender(CString& text) : m_text(text) {}
    ~TextAppender() { Flush(); }
    TextAppender(const TextAppender&) = delete;
    TextAppender& operator=(const TextAppender&) = delete;

    TextAppender& operator<<(std::u16string_view units) {
        if (units.size() > kCapacity - m_size) {
            Flush();
            if (units.size() > kCapacity) {
                m_text.Append(units);
                return *this;
            }
        }
        char16_t* out = m_units + m_size;
        const char16_t* in = units.data();
        // Separators are a unit or two: put down without a call (a loop would be made one).
        switch (units.size()) {
        case 2:
            out[1] = in[1];
            [[fallthrough]];
        case 1:
            out[0] = in[0];
            [[fallthrough]];
        case 0:
            break;
        default:
            std::memcpy(out, in, units.size() * sizeof(char16_t));
            break;
        }
        m_size += units.size();
        return *this;
    }
    // A literal's length is its array's: not counted unit by unit as a pointer's would be.
    template <std::size_t N>
    TextAppender& operator<<(const char16_t (&literal)[N]) {
        return *this << std::u16string_view(literal, N - 1);
    }
    TextAppender& operator<<(char16_t unit) { return *this << std::u16string_view(&unit, 1); }
    // As AppendDecimal, AppendHex, AppendFixed and AppendScientific.
    TextAppender& Decimal(long long value, int minDigits = 1) {
        // Most fields are numbers below 1000, some with a leading zero: written here, without a call.
        if (value >= 0 && value < 1000 && minDigits >= 1 && minDigits <= 3 && kCapacity - m_size >= 3) {
            const auto small = static_cast<unsigned>(value);
            const unsigned count = std::max(small >= 100  ? 3u
                                            : small >= 10 ? 2u
                                                          : 1u,
                                            static_cast<unsigned>(minDigits));
            char16_t* out = m_units + m_size;
            out[count - 1] = static_cast<char16_t>(u'0' + small % 10);
            if (count >= 2) {
                out[count - 2] = static_cast<char16_t>(u'0' + small / 10 % 10);
            }
            if (count == 3) {
                out[0] = static_cast<char16_t>(u'0' + small / 100);
            }
            m_size += count;
            return *this;
        }
        return AnyDecimal(value, minDigits);
    }
    TextAppender& Hex(unsigned value, int digits, bool upperCase = false) {
        // Flags and status bytes: written here, without a call.
        if (digits >= 1 && digits <= 8 && kCapacity - m_size >= 8) {
            const char16_t* digitSet = upperCase ? u"0123456789ABCDEF" : u"0123456789abcdef";
            const unsigned count = std::max((static_cast<unsigned>(std::bit_width(value)) + 3) / 4,
                                            static_cast<unsigned>(digits));
            char16_t* out = m_units + m_size + count;
            for (unsigned i = 0; i < count; ++i, value >>= 4) {
                *--out = digitSet[value & 15];
            }
            m_size += count;
            return *this;
        }
        return AnyHex(value, digits, upperCase);
    }
    TextAppender& Fixed(double value, int decimals, int width = 0, bool zeroPad = false);
    TextAppender& Scientific(double value, int decimals, int width = 0);
    void Flush() {
        if (m_size != 0) {
            m_text.Append(std::u16string_view(m_units, m_size));
            m_size = 0;
        }
    }

private:
    static constexpr std::size_t kCapacity = 512;

    TextAppender& AnyDecimal(long long value, int minDigits);
    TextAppender& AnyHex(unsigned value, int digits, bool upperCase);

    CString& m_text;
    std::size_t m_size = 0;
    char16_t m_units[kCapacity];
};
