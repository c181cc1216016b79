// Number detection and display formats, run with a comma-decimal user locale: numbers keep '.' and ','
// whatever the locale says.
#include "grid/param/CGXData.h"
#include "grid/runtime/GridLibraryState.h"
#include "grid/style/CGXStyle.h"
#include "grid/style/CGXUserAttribute.h"
#include "grid_input/CGXNumberFormattingImp.h"
#include "platform/base/Locale.h"
#include "tests/support/BeforeEachTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Every test starts without installed formatting. In the German locale ',' is the decimal sign and
// '.' the grouping sign, so any use of the locale's separators would change the results.
const bool kReset = testsupport::BeforeEachTest([] {
    GridLibraryState::Instance().Reset();
    DolivaSetUserLocale(kLocaleGerman);
});

// Formats through a new style that has only a format and a number of places, so no case depends on
// an earlier one.
CString Format(int format, int places, LPCTSTR value, int valueType = kValueNumber) {
    CGXStyle style;
    style.SetFormat(format).SetPlaces(places);
    return CGXNumberFormattingImp().FormatNumber(style, value, valueType, 0, 0);
}

} // namespace

TEST(NumberFormattingTest, ParsesNumbersAndTheFormatTheyShow) {
    struct Case {
        const char16_t* text;
        double value;
        int format;
        int places;
    };
    // The text decides the format as well as the value: a dollar sign, an exponent or grouping
    // commas select it, and the digits after the point give the places, at most 15 of the 17 in
    // the last case. Parentheses make the value negative.
    const Case cases[] = {
        {u"(1,234.50)", -1234.5, CGXNumberFormattingImp::kComma, 2},
        {u"$1,234", 1234, CGXNumberFormattingImp::kDollars, 0},
        {u"1.5e3", 1500, CGXNumberFormattingImp::kScientific, 1},
        {u"  -12.25  ", -12.25, CGXNumberFormattingImp::kFixed, 2},
        {u"1,234,567", 1234567, CGXNumberFormattingImp::kComma, 0},
        {u"12,345.5", 12345.5, CGXNumberFormattingImp::kComma, 1},
        {u"7", 7, CGXNumberFormattingImp::kFixed, 0},
        {u"0.12345678901234567", 0.12345678901234567, CGXNumberFormattingImp::kFixed, 15},
    };
    for (const Case& c : cases) {
        double value = 0;
        int format = -1;
        int places = -1;
        // The difference of the addresses is the index of the case, printed on failure.
        ASSERT_TRUE(CGXNumberFormattingImp().ParseNumber(c.text, &value, &format, &places)) << &c - cases;
        EXPECT_DOUBLE_EQ(value, c.value) << &c - cases;
        EXPECT_EQ(format, c.format) << &c - cases;
        EXPECT_EQ(places, c.places) << &c - cases;
    }
    // Groups after a comma must have exactly three digits, so "1,23" and "1,2345" fail.
    // Parentheses cannot hold a sign as well, and a blank after a grouped number is refused
    // although "  -12.25  " is accepted.
    for (const char16_t* text : {u"1,23", u"(-5)", u"12abc", u"1.2.3", u".", u"12 3", u"1,234 ", u"1.234,5",
                                 u"", u"-", u"(12", u"12,5", u"1,2345"}) {
        double value = 42;
        int format = -1;
        EXPECT_FALSE(CGXNumberFormattingImp().ParseNumber(text, &value, &format, nullptr))
            << std::string(text, text + std::u16string(text).size());
        EXPECT_EQ(value, 42) << "a failed parse writes nothing";
    }
    // 257 characters are the longest text accepted and one more is refused. With all outputs null
    // the call only tests the text.
    std::u16string longNumber(257, u'1');
    EXPECT_TRUE(CGXNumberFormattingImp().ParseNumber(longNumber.c_str(), nullptr, nullptr, nullptr));
    longNumber += u'1';
    EXPECT_FALSE(CGXNumberFormattingImp().ParseNumber(longNumber.c_str(), nullptr, nullptr, nullptr));

    double value = 0;
    int format = -1;
    EXPECT_TRUE(CGXNumberFormattingImp().ParseNumber(u"2.5", &value, &format, nullptr));
    EXPECT_EQ(format, -1) << "format and places are written only together";
}

TEST(NumberFormattingTest, FormatsByIdWithFixedSeparators) {
    struct Case {
        int format;
        // For the general format this counts significant digits, so 4 turns 3.14159 into 3.142.
        // For fractions it sets how fine the denominator is.
        int places;
        const char16_t* value;
        const char16_t* expected;
    };
    // Positive dollar and comma results end in a blank, the width of the closing parenthesis of
    // negative ones. The logic format drops decimals, so 1.9 shows 1, but -0.5 is refused as
    // negative. 1.8e306 times 100 exceeds the largest double, hence the error text. With 3 places
    // a fraction is cut to 100000ths: 0.1234567 gives 12345/100000, reduced to 2469/20000. Day
    // 36526 is 1 January 2000, and .75 of a day is 18:00. An unknown id gives an error text.
    const Case cases[] = {
        {CGXNumberFormattingImp::kDollars, 2, u"1234.5", u"$1,234.50 "},
        {CGXNumberFormattingImp::kDollars, 2, u"-1234.5", u"($1,234.50)"},
        {CGXNumberFormattingImp::kComma, 0, u"1234567.4", u"1,234,567 "},
        {CGXNumberFormattingImp::kBlankComma, 1, u"-12.34", u"(12.3)"},
        {CGXNumberFormattingImp::kFixed, 3, u"2.5", u"2.500"},
        {CGXNumberFormattingImp::kGeneral, 4, u"3.14159", u"3.142"},
        {CGXNumberFormattingImp::kHex, 0, u"-255.7", u"0xFF"},
        {CGXNumberFormattingImp::kLogic, 0, u"1.9", u"1"},
        {CGXNumberFormattingImp::kLogic, 0, u"2", u"?"},
        {CGXNumberFormattingImp::kLogic, 0, u"0", u"0"},
        {CGXNumberFormattingImp::kLogic, 0, u"1", u"1"},
        {CGXNumberFormattingImp::kLogic, 0, u"-0.5", u"?"},
        {CGXNumberFormattingImp::kPercent, 1, u"0.125", u"12.5%"},
        {CGXNumberFormattingImp::kPercent, 1, u"1.8e306", u" Percent! "},
        {CGXNumberFormattingImp::kFraction, 3, u"2.5", u" 2 1/2"},
        {CGXNumberFormattingImp::kFraction, 3, u"0.5", u"  1/2"},
        {CGXNumberFormattingImp::kFraction, 3, u"3", u" 3 0/100000"},
        {CGXNumberFormattingImp::kFraction, 0, u"-0.25", u"- 1/4"},
        {CGXNumberFormattingImp::kDottedDate, 0, u"36526", u"01.01.2000"},
        {CGXNumberFormattingImp::kIsoDate, 0, u"36526.75", u"2000-01-01"},
        {CGXNumberFormattingImp::kHourMinute, 0, u"36526.75", u"18:00"},
        {CGXNumberFormattingImp::kHourMinuteAmPm, 0, u"36526.75", u"06:00 PM"},
        {CGXNumberFormattingImp::kDayMonthYear, 0, u"36526.75", u"01-Jan-00"},
        {CGXNumberFormattingImp::kLocaleTime, 0, u"36526.75", u"6:00:00 PM"}, // the time of day alone
        // 3 February 2001, 18:00: day and month apart, and the evening must not round into the next day.
        {CGXNumberFormattingImp::kDayMonth, 0, u"36925.75", u"03-Feb"},
        {CGXNumberFormattingImp::kMonthYear, 0, u"36925.75", u"Feb-01"},
        {CGXNumberFormattingImp::kLocaleDate, 0, u"36925.75", u"2/3/2001"},
        {CGXNumberFormattingImp::kLocaleDateTime, 0, u"36925.75", u"2/3/2001 6:00:00 PM"},
        {CGXNumberFormattingImp::kTimeAmPm, 0, u"36925.75", u"06:00:00 PM"},
        {CGXNumberFormattingImp::kScientific, 2, u"1234.5", u"1.23e+003"},
        {CGXNumberFormattingImp::kFraction, 7, u"0.1234567", u"  2469/20000"}, // over 6 places: 3
        {CGXNumberFormattingImp::kHidden, 0, u"5", u""},
        {CGXNumberFormattingImp::kDefault, 0, u"5.50", u"5.50"},
        {CGXNumberFormattingImp::kUser4, 0, u"5.50", u"5.50"},
        {28, 0, u"5", u" Format? "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Format(c.format, c.places, c.value), c.expected)
            << "format " << c.format << ", case " << &c - cases;
    }
    // The hidden format hides text as well, while a number format passes text through unchanged.
    EXPECT_EQ(Format(CGXNumberFormattingImp::kHidden, 0, u"abc", kValueText), u"");
    EXPECT_EQ(Format(CGXNumberFormattingImp::kDollars, 2, u"abc", kValueText), u"abc");
    CGXStyle noFormat;
    noFormat.SetValue(u"1234.5").SetValueType(kValueNumber);
    // With a null value the style's own value is used, and without a format it comes out as it was
    // stored.
    EXPECT_EQ(CGXNumberFormattingImp().FormatNumber(noFormat, nullptr, 0, 0, 0), u"1234.5");
    // The input has '.' as its decimal sign; the second argument is the decimal sign to write and
    // the third the grouping sign.
    EXPECT_EQ(GroupThousands(u"1234567.89", u',', u'.'), u"1.234.567,89");
    EXPECT_EQ(GroupThousands(u"123", u'.', u','), u"123");
}

TEST(NumberFormattingTest, InstalledFormattingDetectsNumbersForCellsAndUserAttributes) {
    // Before the installation nothing detects numbers, so even plain digits are short text. This
    // needs the reset done before each test.
    EXPECT_EQ(CGXUserAttribute(u"12").GetKind(), CGXUserAttribute::kShortText) << "not installed yet";
    InstallNumberFormatting();
    InstallNumberFormatting();
    EXPECT_EQ(GridLibraryState::Instance().ownedObjects.size(), 1u) << "installed once";
    // A text becomes a number only if writing the number gives the same text again: "12" does, but
    // "12.0" would come back as "12".
    EXPECT_EQ(CGXUserAttribute(u"12").GetKind(), CGXUserAttribute::kDouble);
    EXPECT_EQ(CGXUserAttribute(u"12.0").GetKind(), CGXUserAttribute::kShortText)
        << "does not write back as given";
    EXPECT_EQ(CGXUserAttribute(u"0.1234567890123").GetKind(), CGXUserAttribute::kDouble) << "13 digits";
    EXPECT_EQ(CGXUserAttribute(u"0.12345678901234").GetKind(), CGXUserAttribute::kText)
        << "more digits than a number writes back";
    EXPECT_EQ(CGXUserAttribute(u"1,5").GetKind(), CGXUserAttribute::kShortText) << "a German decimal is text";

    CGXData data;
    data.SetRowCount(2);
    data.SetColCount(2);
    CGXStyle style;
    style.SetValue(u"1,234.5");
    // The detection flag makes the store set the value type from the text. The grouped "1,234.5"
    // is a number; "1,5" stays text because its comma is not followed by three digits.
    ASSERT_TRUE(data.StoreStyle(1, 1, &style, kMergeOverride, CGXData::kDetectNumberKind));
    style.SetValue(u"1,5");
    ASSERT_TRUE(data.StoreStyle(1, 2, &style, kMergeOverride, CGXData::kDetectNumberKind));
    CGXStyle stored;
    ASSERT_TRUE(data.GetStyle(1, 1, stored, kMergeCopy, 0));
    EXPECT_EQ(stored.GetValueType(), kValueNumber);
    ASSERT_TRUE(data.GetStyle(1, 2, stored, kMergeCopy, 0));
    EXPECT_EQ(stored.GetValueType(), kValueText);
}
