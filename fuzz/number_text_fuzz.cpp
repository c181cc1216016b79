// The decoders' number writers beside the formatter they stand in for: any double (its eight bytes) in any
// of their fields, and any integer, must give the formatter's units exactly, written by the function and
// through an appender.
//
// Input: the value's eight bytes (little-endian), then a field byte: decimals (low 5 bits, up to 24) and
// the zero flag (bit 7); then a width byte (up to 80). Missing bytes read as 0.
#include "platform/base/CString.h"
#include "receiver/NumberText.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>

namespace {

// The units written by the function and through an appender must be the formatter's.
template <class Write>
void Check(const CString& formatted, Write write) {
    CString written;
    write(written);
    CString appended;
    write(TextAppender(appended));
    if (written != formatted || appended != formatted) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    uint8_t bytes[10] = {};
    std::memcpy(bytes, data, std::min(size, sizeof bytes));
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) {
        bits = bits << 8 | bytes[i];
    }
    double value;
    std::memcpy(&value, &bits, sizeof value);
    const int decimals = std::min(bytes[8] & 0x1F, 24);
    const bool zero = (bytes[8] & 0x80) != 0;
    const int width = bytes[9] % 81;
    const auto whole = static_cast<long long>(bits);
    const auto low = static_cast<unsigned>(bits);
    const int digits = decimals % 9;

    CString expected;
    expected.Format(zero ? u"%0*.*f" : u"%*.*f", width, decimals, value);
    Check(expected, [&](auto&& text) {
        if constexpr (std::is_same_v<std::decay_t<decltype(text)>, CString>) {
            AppendFixed(text, value, decimals, width, zero);
        } else {
            text.Fixed(value, decimals, width, zero);
        }
    });
    expected.Format(u"%*.*e", width, decimals, value);
    Check(expected, [&](auto&& text) {
        if constexpr (std::is_same_v<std::decay_t<decltype(text)>, CString>) {
            AppendScientific(text, value, decimals, width);
        } else {
            text.Scientific(value, decimals, width);
        }
    });
    expected.Format(u"%.*lld", decimals, whole);
    Check(expected, [&](auto&& text) {
        if constexpr (std::is_same_v<std::decay_t<decltype(text)>, CString>) {
            AppendDecimal(text, whole, decimals);
        } else {
            text.Decimal(whole, decimals);
        }
    });
    expected.Format(zero ? u"%0*X" : u"%0*x", digits, low);
    Check(expected, [&](auto&& text) {
        if constexpr (std::is_same_v<std::decay_t<decltype(text)>, CString>) {
            AppendHex(text, low, digits, zero);
        } else {
            text.Hex(low, digits, zero);
        }
    });
    return 0;
}
