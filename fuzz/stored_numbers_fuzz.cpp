// The stored-number reader on any settings text, beside the C library's strtod: a text it takes holds only
// blanks and words of a sign, digits and a point, as many words as asked for, and each value is strtod's
// of its word; a text it refuses leaves the figures as they were.
//
// Input: the count asked for (first byte, up to 7), then the text, one byte a unit (high bytes give
// characters beyond ASCII).
#include "appframe/StoredNumbers.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const size_t count = data[0] % 8;
    std::u16string text;
    for (size_t i = 1; i < size; ++i) {
        text.push_back(data[i] < 0x80 ? static_cast<char16_t>(data[i])
                                      : static_cast<char16_t>(0x600 + data[i]));
    }
    std::vector<double> values(count, -7.0);
    if (!ReadStoredNumbers(text, values)) {
        for (double v : values) {
            if (v != -7.0) {
                std::abort();
            }
        }
        return 0;
    }
    std::vector<std::string> words;
    std::string word;
    for (char16_t c : text + u" ") {
        if (c == u' ' || (c >= u'\t' && c <= u'\r')) {
            if (!word.empty()) {
                words.push_back(word);
            }
            word.clear();
        } else if ((c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.') {
            word.push_back(static_cast<char>(c));
        } else {
            std::abort(); // taken with a character no plain decimal has
        }
    }
    if (words.size() != count) {
        std::abort();
    }
    for (size_t i = 0; i < count; ++i) {
        if (std::strtod(words[i].c_str(), nullptr) != values[i]) {
            std::abort();
        }
    }
    return 0;
}
