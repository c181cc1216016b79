// The decoders' number texts, as the formats they stand in for print them: each writer beside the formatter
// on the edges (zero and negative zero, signs, rounding at the last digit and its carry into a new digit,
// the largest values, values too near a half to round directly, NaN and infinity) and on random values.
#include "receiver/NumberText.h"
#include "platform/base/CString.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

std::string Narrow(const CString& text) {
    return std::string(text.str().begin(), text.str().end());
}

TEST(NumberText, IntegersAsTheFormatsPrintThem) {
    const long long decimals[] = {0, 7, 10, 255, -1, -32768, 4294967295LL, LLONG_MIN, LLONG_MAX};
    for (const long long value : decimals) {
        for (const int minDigits : {0, 1, 2, 4, 9, 25}) {
            CString text(u"x");
            AppendDecimal(text, value, minDigits);
            CString expected;
            expected.Format(u"x%.*lld", minDigits, value);
            EXPECT_EQ(text, expected) << value << " " << minDigits;
        }
    }
    struct Hex {
        unsigned value;
        int digits;
    } hexes[] = {{0, 2}, {0xA2, 2}, {0x5, 4}, {0x1234, 2}, {0xFFFFFFFF, 8}, {0xABC, 0}, {0x3F, 8}};
    for (const Hex& h : hexes) {
        for (const bool upper : {false, true}) {
            CString text;
            AppendHex(text, h.value, h.digits, upper);
            CString expected;
            expected.Format(upper ? u"%0*X" : u"%0*x", h.digits, h.value);
            EXPECT_EQ(text, expected) << h.value;
        }
    }
    CString cell(u"a longer text the buffer held before");
    EXPECT_EQ(CountText(cell, 12, u" Tracked"), CString(u"12 Tracked"));
    EXPECT_EQ(CountText(cell, 0, u" Visible"), CString(u"0 Visible"));
}

// "%W.Pf" and "%0W.Pf" of `value` against AppendFixed, for every field the decoders use and a few more.
void ExpectFixedAsFormatted(double value) {
    static constexpr struct {
        int decimals, width;
        bool zero;
    } kFields[] = {{0, 0, false},  {1, 3, false},  {1, 4, false},  {2, 4, false}, {2, 5, true},
                   {3, 0, false},  {3, 5, true},   {4, 6, true},   {6, 6, true},  {8, 1, false},
                   {8, 10, true},  {9, 11, false}, {9, 12, true},  {2, 8, true},  {2, 8, false},
                   {12, 0, false}, {17, 0, false}, {20, 0, false}, {2, 80, false}};
    for (const auto& field : kFields) {
        CString text(u"x");
        AppendFixed(text, value, field.decimals, field.width, field.zero);
        CString expected;
        expected.Format(field.zero ? u"x%0*.*f" : u"x%*.*f", field.width, field.decimals, value);
        ASSERT_EQ(Narrow(text), Narrow(expected))
            << "value " << value << " (bits " << std::hexfloat << value << std::defaultfloat << "), %"
            << (field.zero ? "0" : "") << field.width << "." << field.decimals << "f";
    }
}

void ExpectScientificAsFormatted(double value) {
    for (const int decimals : {0, 1, 3, 8, 15, 16, 20}) {
        for (const int width : {0, 10, 24}) {
            CString text(u"x");
            AppendScientific(text, value, decimals, width);
            CString expected;
            expected.Format(u"x%*.*e", width, decimals, value);
            ASSERT_EQ(Narrow(text), Narrow(expected))
                << "value " << value << ", %" << width << "." << decimals << "e";
            if (decimals > 0) {
                CString alternate;
                alternate.Format(u"x%#*.*e", width, decimals, value);
                ASSERT_EQ(Narrow(text), Narrow(alternate)) << "value " << value << ", '#'";
            }
        }
    }
}

TEST(NumberText, FixedAndScientificOnTheirEdges) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const double edges[] = {0.0,
                            -0.0,
                            0.5,
                            1.5,
                            2.5,
                            -2.5,
                            0.05,
                            0.005,
                            0.125,
                            0.045,
                            1.005,
                            99.995,
                            9.9999999995,
                            0.9999999995,
                            -0.0000000004,
                            -0.004,
                            4294967295 * 1E-9,
                            4294967296 * 1E-9,
                            100 * 1E-9,
                            -2147483648 * 0.01,
                            2147483647 * 0.01,
                            65535 * 0.1,
                            255 * 0.1,
                            1.8,
                            static_cast<double>(0.1f),
                            static_cast<double>(49.0f + 123456789 * 1E-9f),
                            1e14,
                            999999999999999.0,
                            1e15,
                            1e16,
                            1e22,
                            1.7976931348623157e308,
                            5e-324,
                            123456789.123456789,
                            -170556840.0,
                            nan,
                            -nan,
                            infinity,
                            -infinity};
    for (const double value : edges) {
        ExpectFixedAsFormatted(value);
    }
    const double wholes[] = {0.0,
                             -0.0,
                             1.0,
                             -1.0,
                             9.0,
                             10.0,
                             170556840.0,
                             -30750120.0,
                             2147483647.0,
                             -2147483648.0,
                             4294967295.0,
                             9999999995.0,
                             9999999994.0,
                             99999999950.0,
                             9.5,
                             0.5,
                             9007199254740991.0,
                             9007199254740992.0,
                             1e300,
                             1e-5,
                             nan,
                             infinity,
                             -infinity};
    for (const double value : wholes) {
        ExpectScientificAsFormatted(value);
    }
}

// Values as the decoders make them (whole numbers scaled, single-precision sums) and any bits at all.
TEST(NumberText, FixedAndScientificOnRandomValues) {
    std::mt19937_64 random(57);
    static constexpr double kScales[] = {1.0, 0.1, 0.01, 0.001, 1e-7, 1e-9, 1.0 / 65536, 1.0 / 3600000};
    for (int i = 0; i < 5000; ++i) {
        const std::uint64_t bits = random();
        const auto whole = static_cast<std::int32_t>(bits);
        ExpectFixedAsFormatted(whole * kScales[(bits >> 32) % std::size(kScales)]);
        ExpectFixedAsFormatted(
            static_cast<double>(static_cast<float>(bits >> 40 & 63) +
                                static_cast<float>(static_cast<std::uint32_t>(bits)) * 1E-9f));
        double any;
        static_assert(sizeof any == sizeof bits);
        std::memcpy(&any, &bits, sizeof any);
        ExpectFixedAsFormatted(any);
        if (i % 8 == 0) {
            ExpectScientificAsFormatted(static_cast<double>(whole));
            ExpectScientificAsFormatted(static_cast<double>(static_cast<std::int64_t>(bits) >> (bits % 40)));
        }
    }
}

} // namespace
