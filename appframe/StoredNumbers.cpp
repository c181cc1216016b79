#include "appframe/StoredNumbers.h"

#include "platform/base/WideRuntime.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// ASCII white space only, whatever the locale classes as space.
bool IsBlank(char16_t c) {
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

// An optional sign, then digits with at most one point among or around them, and one digit at least.
bool IsPlainDecimal(std::u16string_view word) {
    size_t i = !word.empty() && (word[0] == u'+' || word[0] == u'-') ? 1 : 0;
    bool digits = false;
    bool point = false;
    for (; i < word.size(); ++i) {
        if (IsDigit(word[i])) {
            digits = true;
        } else if (word[i] == u'.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digits;
}

} // namespace

bool ReadStoredNumbers(std::u16string_view text, std::span<double> values) {
    std::vector<double> read;
    size_t i = 0;
    while (true) {
        while (i < text.size() && IsBlank(text[i])) {
            ++i;
        }
        if (i == text.size()) {
            break;
        }
        size_t end = i;
        while (end < text.size() && !IsBlank(text[end])) {
            ++end;
        }
        const std::u16string word(text.substr(i, end - i));
        if (read.size() == values.size() || !IsPlainDecimal(word)) {
            return false;
        }
        read.push_back(wcstod(word.c_str(), nullptr));
        i = end;
    }
    if (read.size() != values.size()) {
        return false;
    }
    std::copy(read.begin(), read.end(), values.begin());
    return true;
}
