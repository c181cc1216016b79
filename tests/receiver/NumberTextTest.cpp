// The decoders' number texts, as the formats they stand in for print them.
#include "receiver/NumberText.h"
#include "platform/base/CString.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(NumberText, PrintsAsTheFormatsItStandsFor) {
    const long long decimals[] = {0, 7, 10, 255, -1, -32768, 4294967295LL, LLONG_MIN, LLONG_MAX};
    for (const long long value : decimals) {
        CString text(u"x");
        AppendDecimal(text, value);
        CString expected;
        expected.Format(u"x%lld", value);
        EXPECT_EQ(text, expected) << value;
    }
    struct Hex {
        unsigned value;
        int digits;
    } hexes[] = {{0, 2}, {0xA2, 2}, {0x5, 4}, {0x1234, 2}, {0xFFFFFFFF, 8}, {0xABC, 0}};
    for (const Hex& h : hexes) {
        CString text;
        AppendHex(text, h.value, h.digits);
        CString expected;
        expected.Format(u"%0*x", h.digits, h.value);
        EXPECT_EQ(text, expected) << h.value;
    }
    CString cell(u"a longer text the buffer held before");
    EXPECT_EQ(CountText(cell, 12, u" Tracked"), CString(u"12 Tracked"));
    EXPECT_EQ(CountText(cell, 0, u" Visible"), CString(u"0 Visible"));
}

} // namespace
