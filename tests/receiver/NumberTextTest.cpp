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
#include <type_traits>

namespace {

// Copies unit by unit into char, which keeps the digits, signs and letters of these texts and lets
// a failed expectation print them readably.
std::string Narrow(const CString& text) {
    return std::string(text.str().begin(), text.str().end());
}

std::u16string DecimalUnits(int value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

// Each number through the function and through an appender (whose small numbers take another way).
template <class Write>
void ExpectBothWays(const CString& expected, Write write) {
    // Both targets start with "x", so a writer that replaced the text instead of appending to it
    // would fail. The expected text has to begin with the same "x".
    CString text(u"x");
    write(text);
    EXPECT_EQ(Narrow(text), Narrow(expected));
    CString appended(u"x");
    // The appender is a temporary that ends with this statement, so whatever it still holds has
    // reached the string before the next line reads it.
    write(TextAppender(appended));
    EXPECT_EQ(Narrow(appended), Narrow(expected));
}

TEST(NumberText, IntegersAsTheFormatsPrintThem) {
    const long long decimals[] = {0,    7,  10,     99,           100,       255,      999,
                                  1000, -1, -32768, 4294967295LL, LLONG_MIN, LLONG_MAX};
    for (const long long value : decimals) {
        for (const int minDigits : {0, 1, 2, 3, 4, 9, 25}) {
            SCOPED_TRACE(testing::Message() << value << ", at least " << minDigits << " digits");
            CString expected;
            // The precision is a minimum count of digits that leaves out the sign: -1 with 3
            // prints -001, and 25 pads even LLONG_MIN, whose magnitude has 19 digits. Zero with a
            // minimum of 0 prints no digit at all, leaving just "x".
            expected.Format(u"x%.*lld", minDigits, value);
            ExpectBothWays(expected, [&](auto&& text) {
                // The lambda is instantiated once for a CString and once for a TextAppender. The
                // branch for the other type is discarded at compile time, so each need only offer
                // its own call.
                if constexpr (std::is_same_v<std::decay_t<decltype(text)>, CString>) {
                    AppendDecimal(text, value, minDigits);
                } else {
                    text.Decimal(value, minDigits);
                }
            });
        }
    }
    // The digits are a minimum and cut nothing off: 0x1234 with 2 still prints 1234, 0x5 with 4
    // prints 0005, and 0xABC with 0 prints just abc.
    struct Hex {
        unsigned value;
        int digits;
    } hexes[] = {{0, 2},          {0xA2, 2},  {0x5, 4},  {0x1234, 2},
                 {0xFFFFFFFF, 8}, {0xABC, 0}, {0x3F, 8}, {0x10000, 4}};
    for (const Hex& h : hexes) {
        for (const bool upper : {false, true}) {
            SCOPED_TRACE(testing::Message() << h.value << ", " << h.digits << " digits");
            CString expected;
            expected.Format(upper ? u"x%0*X" : u"x%0*x", h.digits, h.value);
            ExpectBothWays(expected, [&](auto&& text) {
                if constexpr (std::is_same_v<std::decay_t<decltype(text)>, CString>) {
                    AppendHex(text, h.value, h.digits, upper);
                } else {
                    text.Hex(h.value, h.digits, upper);
                }
            });
        }
    }
    // The cell begins with a longer text and is then used twice, so neither earlier content nor
    // the previous count may show in the result.
    CString cell(u"a longer text the buffer held before");
    EXPECT_EQ(CountText(cell, 12, u" Tracked"), CString(u"12 Tracked"));
    EXPECT_EQ(CountText(cell, 0, u" Visible"), CString(u"0 Visible"));
}

// "%W.Pf" and "%0W.Pf" of `value` against AppendFixed, for every field the decoders use and a few more.
void ExpectFixedAsFormatted(double value) {
    // Width counts the sign and the point: -2.5 with 2 decimals, width 8 and zeros is -0002.50.
    // The fields with 17 and 20 decimals ask for more digits than a double carries reliably, and
    // width 80 is mostly padding.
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
        CString appended(u"x");
        TextAppender(appended).Fixed(value, field.decimals, field.width, field.zero);
        CString expected;
        // The format takes the width before the decimals, the reverse of the order in AppendFixed
        // and Fixed.
        expected.Format(field.zero ? u"x%0*.*f" : u"x%*.*f", field.width, field.decimals, value);
        // A failed ASSERT leaves only this helper, so the caller's loop still goes on to its next
        // value. The hexadecimal form in the message identifies the exact double, which the
        // default decimal form may round.
        ASSERT_EQ(Narrow(text), Narrow(expected))
            << "value " << value << " (bits " << std::hexfloat << value << std::defaultfloat << "), %"
            << (field.zero ? "0" : "") << field.width << "." << field.decimals << "f";
        ASSERT_EQ(appended, text);
    }
}

void ExpectScientificAsFormatted(double value) {
    for (const int decimals : {0, 1, 3, 8, 15, 16, 20}) {
        for (const int width : {0, 10, 24}) {
            CString text(u"x");
            AppendScientific(text, value, decimals, width);
            CString appended(u"x");
            TextAppender(appended).Scientific(value, decimals, width);
            ASSERT_EQ(appended, text);
            CString expected;
            expected.Format(u"x%*.*e", width, decimals, value);
            ASSERT_EQ(Narrow(text), Narrow(expected))
                << "value " << value << ", %" << width << "." << decimals << "e";
            // The '#' flag keeps the point even where no decimals follow, turning 1e+00 into
            // 1.e+00. With at least one decimal the point is there anyway, so the same text must
            // satisfy both formats.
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
    // Among these, 0.5, 1.5, 2.5 and 0.125 are exact halves in binary at 0 or 2 decimals, while
    // 1.005 is stored slightly below its half. -0.004 rounds to zero at 2 decimals and still has
    // to match the formatter's sign.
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
    // 9999999995 and 9999999994 lie on either side of a carry at 8 decimals: the first is an exact
    // half that can round up into 1.00000000e+10, the second stays 9.99999999e+09. The pair at
    // 9007199254740992 stands at 2^53, where doubles stop holding every whole number.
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
    // The fixed seed makes the same values come up on each run, so a failure can be repeated.
    std::mt19937_64 random(57);
    static constexpr double kScales[] = {1.0, 0.1, 0.01, 0.001, 1e-7, 1e-9, 1.0 / 65536, 1.0 / 3600000};
    for (int i = 0; i < 5000; ++i) {
        const std::uint64_t bits = random();
        const auto whole = static_cast<std::int32_t>(bits);
        // The low 32 bits give the number and the high 32 choose the scale, so the two vary
        // independently.
        ExpectFixedAsFormatted(whole * kScales[(bits >> 32) % std::size(kScales)]);
        // The sum is made in single precision and only then widened: a whole part from 0 to 63
        // plus up to about 4.29. Its rounding error stays in the double and shows in the later
        // decimals.
        ExpectFixedAsFormatted(
            static_cast<double>(static_cast<float>(bits >> 40 & 63) +
                                static_cast<float>(static_cast<std::uint32_t>(bits)) * 1E-9f));
        double any;
        static_assert(sizeof any == sizeof bits);
        // Copying the raw bits also reaches subnormals, huge values, infinities and NaNs, which
        // scaled whole numbers never produce.
        std::memcpy(&any, &bits, sizeof any);
        ExpectFixedAsFormatted(any);
        if (i % 8 == 0) {
            ExpectScientificAsFormatted(static_cast<double>(whole));
            // The shift of 0 to 39 places spreads the magnitudes from about 2^63 down to 2^24,
            // giving whole numbers on both sides of what a double holds exactly.
            ExpectScientificAsFormatted(static_cast<double>(static_cast<std::int64_t>(bits) >> (bits % 40)));
        }
    }
}

// An appender hands its units on when its room runs out and when it ends: a long record and a text longer
// than its room come out whole and in order.
TEST(NumberText, AppenderKeepsOrderPastItsRoom) {
    CString text(u"head ");
    std::u16string expected = u"head ";
    const std::u16string longText(3000, u'z');
    {
        TextAppender appender(text);
        for (int i = 0; i < 400; ++i) {
            (appender << u", ").Decimal(i * 37);
            expected += u", " + std::u16string(DecimalUnits(i * 37));
            // By now 201 short entries have gone in, so the 3000 units must land after whatever
            // the appender still holds, and the remaining entries after them.
            if (i == 200) {
                appender << longText;
                expected += longText;
            }
        }
        // The string is read here while the appender is still alive, which is only valid after a
        // Flush. The appender must stay usable afterwards, and the last piece reaches the string
        // when the scope closes.
        appender.Flush();
        EXPECT_EQ(text.str(), expected);
        (appender << u'!').Fixed(2.5, 1);
        expected += u"!2.5";
    }
    EXPECT_EQ(text.str(), expected);
}

} // namespace
