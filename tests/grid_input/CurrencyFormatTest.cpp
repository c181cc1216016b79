// The money format: amounts shown by the patterns, the grouping and the fixed integer width, and texts read
// back; the locale's rules.
#include "grid_input/CGXBCurrencyFormat.h"
#include "platform/base/Locale.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Compares what a money format writes and reads with fixed texts. Magnitude and sign go in
// separately, and the string starts as "left over", so a FormatValue that appended to it or wrote
// nothing would fail the comparison. ParseValue is the way back and returns magnitude and sign
// through pointers. A format built with TRUE takes the rules of the user locale in force, so the
// locale has to be set before the format is built; the fixture sets US English before each test.
std::u16string Shown(const CGXBCurrencyFormat& format, double magnitude, BOOL negative = FALSE) {
    CString out(u"left over");
    format.FormatValue(magnitude, &out, negative);
    return out.str();
}

class CurrencyFormatTest : public ::testing::Test {
protected:
    void SetUp() override { DolivaSetUserLocale(kLocaleEnglishUS); }
    // gtest runs this even when an ASSERT has ended the test body early, so a test that switched
    // to German does not leave that locale to the next one.
    void TearDown() override { DolivaSetUserLocale(0); }
};

} // namespace

TEST_F(CurrencyFormatTest, FormatsByTheRulesOfTheFormat) {
    struct Case {
        const char* what;
        // Changes the default format for one case; nullptr leaves the defaults as they are.
        std::function<void(CGXBCurrencyFormat&)> set;
        double magnitude;
        BOOL negative;
        const char16_t* shown;
    };
    // The sign comes from the flag alone, so 0.0 with TRUE still shows ($0.00). Rounding comes
    // before the leading zero is dropped: 0.999 becomes 1.00 and keeps its 1, while 0.5 loses its
    // 0.
    const Case cases[] = {
        {"defaults", nullptr, 1234.5, FALSE, u"$1,234.50"},
        {"defaults, negative", nullptr, 1234.5, TRUE, u"($1,234.50)"},
        {"below one", nullptr, 0.5, FALSE, u"$0.50"},
        {"negative zero", nullptr, 0.0, TRUE, u"($0.00)"},
        {"millions", nullptr, 1234567.891, FALSE, u"$1,234,567.89"},
        {"no leading zero", [](auto& f) { f.m_bLeadingZero = FALSE; }, 0.5, FALSE, u"$.50"},
        {"no leading zero, rounded up", [](auto& f) { f.m_bLeadingZero = FALSE; }, 0.999, FALSE, u"$1.00"},
        {"no leading zero, no fraction",
         [](auto& f) {
             // 0.4 rounds to 0 without fraction digits, and that 0 is the leading zero left out,
             // so only the symbol remains.
             f.m_bLeadingZero = FALSE;
             f.m_nFractionDigits = 0;
         },
         0.4, FALSE, u"$"},
        {"no leading zero, no fraction, rounded up",
         [](auto& f) {
             // 0.6 rounds up to 1, which is no leading zero and stays.
             f.m_bLeadingZero = FALSE;
             f.m_nFractionDigits = 0;
         },
         0.6, FALSE, u"$1"},
        {"width 3, pad 0",
         [](auto& f) {
             // The width is a minimum as well as a maximum: 5 is filled up to 005, and the
             // fraction does not count towards it.
             f.m_nMaxIntegerDigits = 3;
             f.SetPadChar(u'0');
         },
         5, FALSE, u"$005.00"},
        {"width 3, leading digits kept",
         [](auto& f) {
             // Too many integer digits are cut, not refused: 12345 keeps its first three, 123, and
             // the fraction .67 is unchanged.
             f.m_nMaxIntegerDigits = 3;
             f.SetPadChar(u'0');
         },
         12345.67, FALSE, u"$123.67"},
        {"width 3, trailing digits kept",
         [](auto& f) {
             // With this flag the cut takes the front digits instead, so 12345 becomes 345.
             f.m_nMaxIntegerDigits = 3;
             f.SetPadChar(u'0');
             f.m_bKeepTrailingDigits = TRUE;
         },
         12345.67, FALSE, u"$345.67"},
        {"width 5, padded before grouping",
         [](auto& f) {
             // The zeros are there when the separators are placed: 12 becomes 00012, then 00,012.
             f.m_nMaxIntegerDigits = 5;
             f.SetPadChar(u'0');
             f.m_bPadBeforeGrouping = TRUE;
         },
         12, FALSE, u"$00,012.00"},
        {"width 5, padded after grouping",
         [](auto& f) {
             // Without m_bPadBeforeGrouping the 12 is grouped first, where it needs no separator,
             // and the zeros added afterwards get none: 00012.
             f.m_nMaxIntegerDigits = 5;
             f.SetPadChar(u'0');
         },
         12, FALSE, u"$00012.00"},
        {"width 2", [](auto& f) { f.m_nMaxIntegerDigits = 2; }, 1234.5, FALSE, u"$12.50"},
        {"width 2, trailing digits kept",
         [](auto& f) {
             f.m_nMaxIntegerDigits = 2;
             f.m_bKeepTrailingDigits = TRUE;
         },
         1234.5, FALSE, u"$34.50"},
        {"width 2, space pad", [](auto& f) { f.m_nMaxIntegerDigits = 2; }, 5, FALSE, u"$ 5.00"},
        {"grouping 3;2;0 by threes", [](auto& f) { f.m_strGrouping = u"3;2;0"; }, 1234567, FALSE, u"$1,234,567.00"},
        {"grouping 0", [](auto& f) { f.m_strGrouping = u"0"; }, 1234567, FALSE, u"$1234567.00"},
        {"grouping not a number", [](auto& f) { f.m_strGrouping = u";3"; }, 1234567, FALSE, u"$1234567.00"},
        {"no thousands separator", [](auto& f) { f.m_cThousandsSeparator = 0; }, 1234.5, FALSE, u"$1234.50"},
        {"no decimal separator shows a space", [](auto& f) { f.m_cDecimalSeparator = 0; }, 1234.5, FALSE,
         u"$1,234 50"},
        {"negative pattern 8", [](auto& f) { f.m_nNegativePattern = 8; }, 1.1, TRUE, u"-1.10 $"},
        {"negative pattern 15", [](auto& f) { f.m_nNegativePattern = 15; }, 1.1, TRUE, u"(1.10 $)"},
        {"positive pattern 3", [](auto& f) { f.m_nPositivePattern = 3; }, 1.1, FALSE, u"1.10 $"},
        // The attribute list's "(1$)": no parentheses, which would read back as a negative amount.
        {"positive pattern 4", [](auto& f) { f.m_nPositivePattern = 4; }, 1.1, FALSE, u"1.10$"},
        // Patterns the tables lack are the first row.
        {"positive pattern 5", [](auto& f) { f.m_nPositivePattern = 5; }, 1.1, FALSE, u"$1.10"},
        {"negative pattern 16", [](auto& f) { f.m_nNegativePattern = 16; }, 1.1, TRUE, u"($1.10)"},
        {"negative pattern -1", [](auto& f) { f.m_nNegativePattern = -1; }, 1.1, TRUE, u"($1.10)"},
        {"symbol of several characters", [](auto& f) { f.m_strCurrencySymbol = u"EUR"; }, 2, FALSE, u"EUR2.00"},
    };
    for (const Case& c : cases) {
        CGXBCurrencyFormat format(FALSE);
        // Calling an empty std::function throws, so the cases with nullptr have to skip the call.
        if (c.set) {
            c.set(format);
        }
        EXPECT_EQ(Shown(format, c.magnitude, c.negative), c.shown) << c.what;
    }
}

TEST_F(CurrencyFormatTest, EveryNegativePatternFramesTheNumber) {
    // The index is the pattern number. The loop runs to kNegativePatterns, so a new pattern needs
    // its text here, in the same position.
    const char16_t* shown[] = {
        u"($1.10)", u"-$1.10", u"$-1.10", u"$1.10-", u"(1.10$)", u"-1.10$", u"1.10-$", u"1.10$-",
        u"-1.10 $", u"-$ 1.10", u"1.10 $-", u"$ 1.10-", u"$ -1.10", u"1.10- $", u"($ 1.10)", u"(1.10 $)",
    };
    for (int row = 0; row < CGXBCurrencyFormat::kNegativePatterns; ++row) {
        CGXBCurrencyFormat format(FALSE);
        format.m_nNegativePattern = row;
        EXPECT_EQ(Shown(format, 1.1, TRUE), shown[row]) << row;
        // Each reads back as what it shows.
        double magnitude = 0;
        BOOL negative = FALSE;
        // The text is read back by the format that wrote it, and the sign must be found wherever
        // the pattern puts it: in front, behind, next to the symbol or as parentheses.
        ASSERT_TRUE(format.ParseValue(shown[row], &magnitude, &negative)) << row;
        EXPECT_DOUBLE_EQ(magnitude, 1.1) << row;
        EXPECT_TRUE(negative) << row;
    }
}

TEST_F(CurrencyFormatTest, ParsesTextsAndRefusesWhatIsNoAmount) {
    struct Case {
        const char16_t* text;
        BOOL accepted;
        double magnitude;
        BOOL negative;
    };
    // An empty text is accepted as 0, but blanks alone or a symbol alone are refused, and so is a
    // parenthesis without its partner.
    const Case cases[] = {
        {u"(1,234.50)", TRUE, 1234.5, TRUE},
        {u"1,234.50-", TRUE, 1234.5, TRUE},
        {u"-$1,234.50", TRUE, 1234.5, TRUE},
        {u"  $1,234.50  ", TRUE, 1234.5, FALSE},
        {u"$ 7", TRUE, 7, FALSE},
        {u".25", TRUE, 0.25, FALSE},
        {u"12.", TRUE, 12, FALSE},
        {u"", TRUE, 0, FALSE},
        {u"(1,234.50", FALSE, 0, FALSE},
        {u"1,234.50)", FALSE, 0, FALSE},
        {u"$", FALSE, 0, FALSE},
        {u"   ", FALSE, 0, FALSE},
        {u"abc", FALSE, 0, FALSE},
        // The scan stops at a second decimal separator.
        {u"1.234.56", TRUE, 234.56, FALSE},
    };
    CGXBCurrencyFormat format(FALSE);
    for (const Case& c : cases) {
        // Neither -99 nor the 2 below is an expected result, so an accepted text whose outputs
        // were left unwritten fails.
        double magnitude = -99;
        BOOL negative = 2;
        // A char16_t pointer does not stream as readable text, so the message goes through gtest's
        // own printer.
        EXPECT_EQ(format.ParseValue(c.text, &magnitude, &negative), c.accepted) << ::testing::PrintToString(std::u16string(c.text));
        // For a refused text only the return value is checked, not what the outputs hold.
        if (c.accepted) {
            EXPECT_DOUBLE_EQ(magnitude, c.magnitude) << ::testing::PrintToString(std::u16string(c.text));
            EXPECT_EQ(negative, c.negative) << ::testing::PrintToString(std::u16string(c.text));
        }
    }
}

TEST_F(CurrencyFormatTest, FindsTheNumberAndTheDecimalSeparator) {
    CGXBCurrencyFormat format(FALSE);
    int first = 0;
    int last = 0;
    ASSERT_TRUE(format.FindNumberExtent(u"($1,234.50)", &first, &last));
    // Both ends are zero-based and inclusive: the 1 is at 2, after the parenthesis and the symbol,
    // and the last 0 is at 9.
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 9);
    // A separator in front belongs to the number.
    ASSERT_TRUE(format.FindNumberExtent(u"$.50", &first, &last));
    EXPECT_EQ(first, 1);
    EXPECT_FALSE(format.FindNumberExtent(u"($)", &first, &last));
    // first still held 1 from the call before, so -1 shows that a failed search writes both
    // outputs.
    EXPECT_EQ(first, -1);
    EXPECT_EQ(last, -1);
    // Of the separators at 1 and 3, the last one counts.
    EXPECT_EQ(format.FindDecimalSeparator(u"1.2.3"), 3);
    // A separator passed in replaces the format's own, which is a point here.
    EXPECT_EQ(format.FindDecimalSeparator(u"1,2", u','), 1);
    EXPECT_EQ(format.FindDecimalSeparator(u"12"), -1);
}

TEST_F(CurrencyFormatTest, ReadsAndWritesWithTheFormatsOwnSeparators) {
    CGXBCurrencyFormat format(FALSE);
    format.m_cDecimalSeparator = u',';
    format.m_cThousandsSeparator = u'.';
    double magnitude = 0;
    BOOL negative = FALSE;
    ASSERT_TRUE(format.ParseValue(u"1.234,5", &magnitude, &negative));
    EXPECT_DOUBLE_EQ(magnitude, 1234.5);
    EXPECT_EQ(Shown(format, 1234.5), u"$1.234,50");
    // The scan stops at the second decimal separator.
    ASSERT_TRUE(format.ParseValue(u"1,234,5", &magnitude, &negative));
    // The scan runs from the right: 5, the comma, 234, then the second comma ends it and the 1 in
    // front is dropped.
    EXPECT_DOUBLE_EQ(magnitude, 234.5);
}

TEST_F(CurrencyFormatTest, TakesTheLocalesRulesWithoutLimitingTheIntegerPart) {
    DolivaSetUserLocale(kLocaleGerman);
    // The rules are copied when the format is built: this one stays German after the locale
    // changes below, which the last comparison relies on.
    const CGXBCurrencyFormat german(TRUE);
    EXPECT_EQ(german.m_strCurrencySymbol, CString(u"\u20AC"));
    EXPECT_EQ(german.m_cDecimalSeparator, u',');
    EXPECT_EQ(german.m_cThousandsSeparator, u'.');
    EXPECT_EQ(german.m_nPositivePattern, 3);
    EXPECT_EQ(german.m_nNegativePattern, 8);
    // -1 means no fixed width, so the integer part is neither cut nor padded.
    EXPECT_EQ(german.m_nMaxIntegerDigits, -1);
    EXPECT_EQ(Shown(german, 1234.5), u"1.234,50 \u20AC");
    EXPECT_EQ(Shown(german, 1234.5, TRUE), u"-1.234,50 \u20AC");

    DolivaSetUserLocale(kLocaleEnglishUS);
    const CGXBCurrencyFormat us(TRUE);
    EXPECT_EQ(Shown(us, 1234.5), u"$1,234.50");
    EXPECT_TRUE(us.IsEqual(CGXBCurrencyFormat(TRUE)));
    // Under US English the locale's rules and the defaults of a format built with FALSE are the
    // same.
    EXPECT_TRUE(us.IsEqual(CGXBCurrencyFormat(FALSE)));
    EXPECT_TRUE(german.IsNotEqual(us));
}

TEST_F(CurrencyFormatTest, PadCharacterAndColoursAndEquality) {
    CGXBCurrencyFormat format(FALSE);
    // A digit other than 0 is refused and the pad character stays the default space.
    EXPECT_FALSE(format.SetPadChar(u'5'));
    EXPECT_EQ(format.m_cPadChar, u' ');
    EXPECT_TRUE(format.SetPadChar(u'0'));
    EXPECT_TRUE(format.SetPadChar(u'*'));
    EXPECT_EQ(format.m_cPadChar, u'*');

    COLORREF color = 7;
    EXPECT_FALSE(format.GetNegativeColor(&color));
    // Without a colour set, the getter returns FALSE and leaves the caller's variable alone.
    EXPECT_EQ(color, 7u);
    format.SetNegativeColor(RGB(255, 0, 0));
    ASSERT_TRUE(format.GetNegativeColor(&color));
    EXPECT_EQ(color, RGB(255, 0, 0));
    // Each colour has its own flag: setting the negative one does not set the positive one.
    EXPECT_FALSE(format.GetPositiveColor(&color));

    const CGXBCurrencyFormat base(TRUE);
    CGXBCurrencyFormat same(TRUE);
    EXPECT_TRUE(same.IsEqual(base));
    EXPECT_TRUE(same.IsEqual(same));
    // A colour flag alone (its colour 0 as before) makes a difference.
    same.SetBackgroundColor(0);
    EXPECT_TRUE(same.IsNotEqual(base));
    // Assign has to copy the colour flags too, or the background flag set above would keep the two
    // unequal.
    same.Assign(base);
    EXPECT_TRUE(same.IsEqual(base));
    // Assigning a format to itself must leave its contents intact.
    same.Assign(same);
    EXPECT_TRUE(same.IsEqual(base));
    same.m_cPadChar = u'#';
    EXPECT_TRUE(same.IsNotEqual(base));
    CGXBCurrencyFormat copy(same);
    EXPECT_TRUE(copy.IsEqual(same));
}
