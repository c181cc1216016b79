#include "receiver/NumberText.h"

#include <algorithm>
#include <cstddef>

namespace {

// The decimal digits of a magnitude, ending at `end`; answers where they begin.
char16_t* NumberTextDigits(unsigned long long magnitude, char16_t* end) {
    do {
        *--end = static_cast<char16_t>(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    return end;
}

} // namespace

const CString& CountText(CString& text, unsigned count, std::u16string_view word) {
    constexpr std::size_t kDigits = 20;
    char16_t units[kDigits + 16];
    char16_t* first = NumberTextDigits(count, units + kDigits);
    const std::size_t wordLength = std::min<std::size_t>(word.size(), 16);
    std::copy_n(word.begin(), wordLength, units + kDigits);
    text.Assign(std::u16string_view(first, static_cast<std::size_t>(units + kDigits - first) + wordLength));
    return text;
}

void AppendDecimal(CString& text, long long value) {
    char16_t units[24];
    char16_t* end = units + sizeof units / sizeof units[0];
    const unsigned long long magnitude =
        value < 0 ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    char16_t* first = NumberTextDigits(magnitude, end);
    if (value < 0) {
        *--first = u'-';
    }
    text.Append(std::u16string_view(first, static_cast<std::size_t>(end - first)));
}

void AppendHex(CString& text, unsigned value, int digits) {
    char16_t units[16];
    char16_t* end = units + sizeof units / sizeof units[0];
    char16_t* first = end;
    const int wanted = std::clamp(digits, 1, 8);
    do {
        *--first = u"0123456789abcdef"[value & 15];
        value >>= 4;
    } while (value != 0 || end - first < wanted);
    text.Append(std::u16string_view(first, static_cast<std::size_t>(end - first)));
}
