#include "receiver/NumberText.h"

#include "platform/base/WideFormat.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

// Fields wider than this go to the formatter (no decoder asks for one).
constexpr int kMaxWidth = 64;
// Room for the widest field: the padding, a sign, 20 digits, a point and up to 24 decimals or an exponent.
constexpr std::size_t kFieldRoom = kMaxWidth + 64;

// The decimal digits of a magnitude, at least `minDigits` of them (none for 0 with none asked, as "%.0d"
// prints it), ending at `end`; answers where they begin.
char16_t* DigitsBefore(char16_t* end, unsigned long long magnitude, int minDigits) {
    char16_t* first = end;
    while (end - first < minDigits || magnitude != 0) {
        *--first = static_cast<char16_t>(u'0' + magnitude % 10);
        magnitude /= 10;
    }
    return first;
}

// Appends the number's units from `first` to `end` as the formatter fills a field: blanks before the sign,
// or zeros after it, up to `width`. The buffer has room for the padding and sign before `first`.
void AppendField(CString& text, char16_t* first, char16_t* end, bool negative, int width, bool zeroPad) {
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
    text.Append(std::u16string_view(first, static_cast<std::size_t>(end - first)));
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
    char16_t units[kFieldRoom];
    char16_t* end = units + kFieldRoom;
    const unsigned long long magnitude =
        value < 0 ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    char16_t* first = DigitsBefore(end, magnitude, std::clamp(minDigits, 0, kMaxWidth));
    AppendField(text, first, end, value < 0, 0, false);
}

void AppendHex(CString& text, unsigned value, int digits, bool upperCase) {
    const char16_t* digitSet = upperCase ? u"0123456789ABCDEF" : u"0123456789abcdef";
    char16_t units[16];
    char16_t* end = units + std::size(units);
    char16_t* first = end;
    const int wanted = std::clamp(digits, 1, static_cast<int>(std::size(units)));
    do {
        *--first = digitSet[value & 15];
        value >>= 4;
    } while (value != 0 || end - first < wanted);
    text.Append(std::u16string_view(first, static_cast<std::size_t>(end - first)));
}

void AppendFixed(CString& text, double value, int decimals, int width, bool zeroPad) {
    std::uint64_t digits = 0;
    if (width > kMaxWidth || !FixedNotationDigits(value, decimals, digits)) {
        AppendFormatted(text, value, zeroPad, width, decimals, u'f');
        return;
    }
    char16_t units[kFieldRoom];
    char16_t* end = units + kFieldRoom;
    char16_t* first = end;
    for (int i = 0; i < decimals; ++i) {
        *--first = static_cast<char16_t>(u'0' + digits % 10);
        digits /= 10;
    }
    if (decimals > 0) {
        *--first = u'.';
    }
    first = DigitsBefore(first, digits, 1);
    AppendField(text, first, end, std::signbit(value), width, zeroPad);
}

void AppendScientific(CString& text, double value, int decimals, int width) {
    // Whole numbers the double holds exactly have exact significant digits, which the formatter rounds half
    // up at the last decimal; anything else is left to it.
    constexpr double kExactWhole = 9007199254740992.0; // 2^53
    if (width > kMaxWidth || decimals < 0 || decimals > 24 || !(std::fabs(value) < kExactWhole) ||
        value != std::trunc(value)) {
        AppendFormatted(text, value, false, width, decimals, u'e');
        return;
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
    char16_t units[kFieldRoom];
    char16_t* end = units + kFieldRoom;
    char16_t* first = DigitsBefore(end, static_cast<unsigned>(exponent), 3);
    *--first = u'+';
    *--first = u'e';
    first -= kept - 1;
    std::copy(mantissa + 1, mantissa + kept, first);
    if (decimals > 0) {
        *--first = u'.';
    }
    *--first = mantissa[0];
    AppendField(text, first, end, std::signbit(value), width, false);
}
