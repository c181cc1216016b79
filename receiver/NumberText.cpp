#include "receiver/NumberText.h"

#include "platform/base/WideFormat.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Fields wider than this go to the formatter (no decoder asks for one).
constexpr int kMaxWidth = 64;
// Room for the widest field: the padding, a sign, 20 digits, a point and up to 24 decimals or an exponent.
constexpr std::size_t kFieldRoom = kMaxWidth + 64;

// "00" to "99": the digits are written two a step.
constexpr std::array<char16_t, 200> kDigitPairs = [] {
    std::array<char16_t, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char16_t>(u'0' + i / 10);
        pairs[2 * i + 1] = static_cast<char16_t>(u'0' + i % 10);
    }
    return pairs;
}();

// The lowest `count` decimal digits of `value`, ending at `end`; `value` keeps the digits above them.
// Answers where they begin.
template <class Unsigned>
char16_t* LowDigitsBefore(char16_t* end, Unsigned& value, int count) {
    char16_t* first = end;
    for (; count >= 2; count -= 2) {
        const unsigned pair = static_cast<unsigned>(value % 100);
        value /= 100;
        first -= 2;
        // One store of both units: the compiler splits two stores into two passes over the digits.
        std::memcpy(first, &kDigitPairs[2 * pair], 2 * sizeof(char16_t));
    }
    if (count == 1) {
        *--first = static_cast<char16_t>(u'0' + value % 10);
        value /= 10;
    }
    return first;
}

// How many decimal digits the value has (1 for 0).
int DigitCount(std::uint64_t value) {
    static constexpr std::uint64_t kPowers[] = {1ull,
                                                10ull,
                                                100ull,
                                                1000ull,
                                                10000ull,
                                                100000ull,
                                                1000000ull,
                                                10000000ull,
                                                100000000ull,
                                                1000000000ull,
                                                10000000000ull,
                                                100000000000ull,
                                                1000000000000ull,
                                                10000000000000ull,
                                                100000000000000ull,
                                                1000000000000000ull,
                                                10000000000000000ull,
                                                100000000000000000ull,
                                                1000000000000000000ull,
                                                10000000000000000000ull};
    // From the bits (log10 2 is about 1233/4096) to the digits, one below at most.
    const int estimate = static_cast<int>(std::bit_width(value | 1) * 1233 >> 12);
    return value == 0 ? 1 : estimate + (value >= kPowers[estimate] ? 1 : 0);
}

// The decimal digits of a magnitude, at least `minDigits` of them (none for 0 with none asked, as "%.0d"
// prints it), ending at `end`; answers where they begin. Most numbers fit 32 bits, whose steps are cheaper.
char16_t* DigitsBefore(char16_t* end, unsigned long long magnitude, int minDigits) {
    char16_t* first = end;
    while (magnitude > UINT32_MAX) {
        first = LowDigitsBefore(first, magnitude, 2);
    }
    auto small = static_cast<std::uint32_t>(magnitude);
    while (small >= 100) {
        first = LowDigitsBefore(first, small, 2);
    }
    if (small >= 10) {
        first = LowDigitsBefore(first, small, 2);
    } else if (small != 0) {
        *--first = static_cast<char16_t>(u'0' + small);
    }
    while (end - first < minDigits) {
        *--first = u'0';
    }
    return first;
}

// The number's units from `first` to `end` made into the field the formatter makes of them: blanks before
// the sign, or zeros after it, up to `width`. Answers where the field begins; the room before `first` takes
// the padding and sign.
char16_t* Field(char16_t* first, char16_t* end, bool negative, int width, bool zeroPad) {
    const std::ptrdiff_t length = (end - first) + (negative ? 1 : 0);
    std::ptrdiff_t padding = width > length ? width - length : 0;
    if (zeroPad) {
        while (padding-- > 0) {
            *--first = u'0';
        }
    }
    if (negative) {
        *--first = u'-';
    }
    while (padding-- > 0) {
        *--first = u' ';
    }
    return first;
}

char16_t* DecimalField(char16_t* end, long long value, int minDigits) {
    const unsigned long long magnitude =
        value < 0 ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    return Field(DigitsBefore(end, magnitude, std::clamp(minDigits, 0, kMaxWidth)), end, value < 0, 0, false);
}

char16_t* HexField(char16_t* end, unsigned value, int digits, bool upperCase) {
    const char16_t* digitSet = upperCase ? u"0123456789ABCDEF" : u"0123456789abcdef";
    char16_t* first = end;
    const int wanted = std::clamp(digits, 1, 16);
    do {
        *--first = digitSet[value & 15];
        value >>= 4;
    } while (value != 0 || end - first < wanted);
    return first;
}

// Null when the formatter must make the field.
char16_t* FixedField(char16_t* end, double value, int decimals, int width, bool zeroPad) {
    std::uint64_t digits = 0;
    if (width > kMaxWidth || !FixedNotationDigits(value, decimals, digits)) {
        return nullptr;
    }
    char16_t* first = end;
    if (digits <= UINT32_MAX) {
        auto small = static_cast<std::uint32_t>(digits);
        first = LowDigitsBefore(first, small, decimals);
        digits = small;
    } else {
        first = LowDigitsBefore(first, digits, decimals);
    }
    if (decimals > 0) {
        *--first = u'.';
    }
    return Field(DigitsBefore(first, digits, 1), end, std::signbit(value), width, zeroPad);
}

// Null when the formatter must make the field. Whole numbers the double holds exactly have exact
// significant digits, which the formatter rounds half up at the last decimal; anything else is left to it.
char16_t* ScientificField(char16_t* end, double value, int decimals, int width) {
    constexpr double kExactWhole = 9007199254740992.0; // 2^53
    if (width > kMaxWidth || decimals < 0 || decimals > 24 || !(std::fabs(value) < kExactWhole) ||
        value != std::trunc(value)) {
        return nullptr;
    }
    char16_t significant[24];
    char16_t* significantEnd = significant + std::size(significant);
    const char16_t* all = DigitsBefore(significantEnd, static_cast<unsigned long long>(std::fabs(value)), 1);
    const int count = static_cast<int>(significantEnd - all);
    int exponent = count - 1;
    const int kept = decimals + 1;
    char16_t mantissa[32];
    for (int i = 0; i < kept; ++i) {
        mantissa[i] = i < count ? all[i] : u'0';
    }
    if (count > kept && all[kept] >= u'5') {
        int i = kept - 1;
        while (i >= 0 && mantissa[i] == u'9') {
            mantissa[i--] = u'0';
        }
        if (i >= 0) {
            ++mantissa[i];
        } else {
            mantissa[0] = u'1'; // all nines: one more digit before the point
            ++exponent;
        }
    }
    char16_t* first = DigitsBefore(end, static_cast<unsigned>(exponent), 3);
    *--first = u'+';
    *--first = u'e';
    first -= kept - 1;
    std::copy(mantissa + 1, mantissa + kept, first);
    if (decimals > 0) {
        *--first = u'.';
    }
    *--first = mantissa[0];
    return Field(first, end, std::signbit(value), width, false);
}

// What the formatter makes of the value with "%<zero><width>.<decimals><conversion>", for the values the
// direct writers leave to it.
void AppendFormatted(CString& text, double value, bool zeroPad, int width, int decimals,
                     char16_t conversion) {
    CString format(u"%");
    if (zeroPad) {
        format += u'0';
    }
    AppendDecimal(format, width);
    format += u'.';
    AppendDecimal(format, decimals);
    format += conversion;
    text.AppendFormat(format, value);
}

} // namespace

const CString& CountText(CString& text, unsigned count, std::u16string_view word) {
    constexpr std::size_t kDigits = 20;
    char16_t units[kDigits + 16];
    char16_t* first = DigitsBefore(units + kDigits, count, 1);
    const std::size_t wordLength = std::min<std::size_t>(word.size(), 16);
    std::copy_n(word.begin(), wordLength, units + kDigits);
    text.Assign(std::u16string_view(first, static_cast<std::size_t>(units + kDigits - first) + wordLength));
    return text;
}

void AppendDecimal(CString& text, long long value, int minDigits) {
    char16_t room[kFieldRoom];
    char16_t* end = room + kFieldRoom;
    text.Append(std::u16string_view(DecimalField(end, value, minDigits), end));
}

void AppendHex(CString& text, unsigned value, int digits, bool upperCase) {
    char16_t room[kFieldRoom];
    char16_t* end = room + kFieldRoom;
    text.Append(std::u16string_view(HexField(end, value, digits, upperCase), end));
}

void AppendFixed(CString& text, double value, int decimals, int width, bool zeroPad) {
    char16_t room[kFieldRoom];
    char16_t* end = room + kFieldRoom;
    if (const char16_t* first = FixedField(end, value, decimals, width, zeroPad)) {
        text.Append(std::u16string_view(first, end));
    } else {
        AppendFormatted(text, value, zeroPad, width, decimals, u'f');
    }
}

void AppendScientific(CString& text, double value, int decimals, int width) {
    char16_t room[kFieldRoom];
    char16_t* end = room + kFieldRoom;
    if (const char16_t* first = ScientificField(end, value, decimals, width)) {
        text.Append(std::u16string_view(first, end));
    } else {
        AppendFormatted(text, value, false, width, decimals, u'e');
    }
}

TextAppender& TextAppender::AnyDecimal(long long value, int minDigits) {
    if (minDigits >= 1 && minDigits <= 20 && kCapacity - m_size > 20) {
        // The common field: its digits (at least one) written in place.
        const unsigned long long magnitude = value < 0 ? 0ull - static_cast<unsigned long long>(value)
                                                       : static_cast<unsigned long long>(value);
        // Copied as a block of 20 units (a few moves, not a call), the units past the digits then left
        // beyond the end.
        char16_t digits[40] = {};
        char16_t* end = digits + 20;
        const char16_t* first = DigitsBefore(end, magnitude, minDigits);
        char16_t* out = m_units + m_size;
        if (value < 0) {
            *out++ = u'-';
        }
        std::memcpy(out, first, 20 * sizeof(char16_t));
        m_size = static_cast<std::size_t>(out - m_units + (end - first));
        return *this;
    }
    char16_t room[kFieldRoom];
    char16_t* end = room + kFieldRoom;
    return *this << std::u16string_view(DecimalField(end, value, minDigits), end);
}

TextAppender& TextAppender::AnyHex(unsigned value, int digits, bool upperCase) {
    char16_t room[kFieldRoom];
    char16_t* end = room + kFieldRoom;
    return *this << std::u16string_view(HexField(end, value, digits, upperCase), end);
}

TextAppender& TextAppender::Fixed(double value, int decimals, int width, bool zeroPad) {
    std::uint64_t digits = 0;
    if (width > kMaxWidth || !FixedNotationDigits(value, decimals, digits)) {
        Flush();
        AppendFormatted(m_text, value, zeroPad, width, decimals, u'f');
        return *this;
    }
    // The field's length is known before its units, which are then written where they belong, from the
    // last: the digits (at least one before the point), the point, the sign and the padding.
    const bool negative = std::signbit(value);
    const int count = std::max(DigitCount(digits), decimals + 1);
    const int length = count + (decimals > 0 ? 1 : 0) + (negative ? 1 : 0);
    const int field = std::max(width, length);
    if (kCapacity - m_size < static_cast<std::size_t>(field)) {
        Flush();
    }
    char16_t* const start = m_units + m_size;
    char16_t* first = start + field;
    if (digits <= UINT32_MAX) {
        auto small = static_cast<std::uint32_t>(digits);
        first = LowDigitsBefore(first, small, decimals);
        if (decimals > 0) {
            *--first = u'.';
        }
        first = LowDigitsBefore(first, small, count - decimals);
    } else {
        first = LowDigitsBefore(first, digits, decimals);
        if (decimals > 0) {
            *--first = u'.';
        }
        first = LowDigitsBefore(first, digits, count - decimals);
    }
    Field(first, start + field, negative, width, zeroPad);
    m_size += static_cast<std::size_t>(field);
    return *this;
}

TextAppender& TextAppender::Scientific(double value, int decimals, int width) {
    char16_t room[kFieldRoom];
    char16_t* end = room + kFieldRoom;
    if (const char16_t* first = ScientificField(end, value, decimals, width)) {
        return *this << std::u16string_view(first, end);
    }
    Flush();
    AppendFormatted(m_text, value, false, width, decimals, u'e');
    return *this;
}
