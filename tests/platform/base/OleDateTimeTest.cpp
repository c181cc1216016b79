/*
 * Pins down how COleDateTime and COleDateTimeSpan turn a day count held in a double into calendar
 * fields, text and arithmetic results, and back again. Tables of cases feed ExpectFields, which
 * checks the status along with the broken-down fields. Besides a value, both classes carry a
 * status of valid, invalid or null, and much of the code checks how that status is set and passed
 * on. Tests that convert clock values or fill in a missing year first install a zone or a fixed
 * clock, so the result does not depend on the machine.
 */
#include "platform/base/COleDateTime.h"
#include "platform/base/CodePage.h"
#include "platform/base/TimeConversions.h"

#include "TimeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The whole part is the day number; the fraction is 12 * 3600 + 41 * 60 + 29 = 45689 seconds out
// of the 86400 in a day.
constexpr double kPiDay1995Date = 34772.0 + 45689.0 / 86400.0; // 1995-03-14 12:41:29

// dayOfWeek runs from 1 for Sunday to 7 for Saturday, so the epoch, a Saturday, has 7.
struct Expected {
    int year, month, day, hour, minute, second, dayOfWeek;
};

// Uses EXPECT rather than ASSERT so that one wrong field does not hide the others. Failures are
// reported at these lines, not the caller's, which is why loops over a table put a SCOPED_TRACE
// around the call.
void ExpectFields(const COleDateTime& date, const Expected& e) {
    EXPECT_EQ(date.GetStatus(), COleDateTime::valid);
    EXPECT_EQ(date.GetYear(), e.year);
    EXPECT_EQ(date.GetMonth(), e.month);
    EXPECT_EQ(date.GetDay(), e.day);
    EXPECT_EQ(date.GetHour(), e.hour);
    EXPECT_EQ(date.GetMinute(), e.minute);
    EXPECT_EQ(date.GetSecond(), e.second);
    EXPECT_EQ(date.GetDayOfWeek(), e.dayOfWeek);
}

} // namespace

// Checks both directions for each row: the number must break down into the fields, and a date
// built from the same fields must give the number back.
TEST(OleDateTime, EncodingCountsDaysFrom30December1899) {
    struct Case {
        double value;
        Expected fields;
    };
    // For a negative value the whole part and the fraction are read separately. -1.25 is day -1,
    // 29 December, plus 0.25 of a day, so 06:00; -1.75 is the same day at 18:00, although it is
    // the smaller number.
    const Case cases[] = {
        {0.0, {1899, 12, 30, 0, 0, 0, 7}},
        {2.5, {1900, 1, 1, 12, 0, 0, 2}},
        // Before the epoch the fraction still runs forward from midnight.
        {-1.25, {1899, 12, 29, 6, 0, 0, 6}},
        {-1.75, {1899, 12, 29, 18, 0, 0, 6}},
        {35503.0, {1997, 3, 14, 0, 0, 0, 6}},
        {kPiDay1995Date, {1995, 3, 14, 12, 41, 29, 3}},
        {kMinOleDate, {100, 1, 1, 0, 0, 0, 6}},
        {kMaxOleDate + 86399.0 / 86400.0, {9999, 12, 31, 23, 59, 59, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ExpectFields(COleDateTime(c.value), c.fields);
        const COleDateTime built(c.fields.year, c.fields.month, c.fields.day, c.fields.hour, c.fields.minute,
                                 c.fields.second);
        EXPECT_EQ(built.GetStatus(), COleDateTime::valid);
        // Day counts near the year 9999 are close to three million, where neighbouring doubles lie
        // about 4.7e-10 apart, so the fraction cannot be compared exactly. 1e-9 of a day is under
        // a tenth of a millisecond.
        EXPECT_NEAR(built.m_dt, c.value, 1e-9);
    }
    // 31 days of January, 28 of February and 14 of March make 73; the count starts at 1. In the
    // leap year 2000 the last day is 366.
    EXPECT_EQ(COleDateTime(kPiDay1995Date).GetDayOfYear(), 73);
    EXPECT_EQ(COleDateTime(2000, 12, 31, 0, 0, 0).GetDayOfYear(), 366);
    EXPECT_EQ(COleDateTime(1899, 12, 30, 6, 0, 0).m_dt, 0.25);
}

TEST(OleDateTime, BreakdownRoundsToTheSecond) {
    // 0.4 seconds short of noon rounds up to 12:00:00, while 0.6 seconds past noon rounds up to
    // 12:00:01. Truncating would give 11:59:59 and 12:00:00.
    ExpectFields(COleDateTime(0.5 - 0.4 / 86400.0), {1899, 12, 30, 12, 0, 0, 7});
    ExpectFields(COleDateTime(0.5 + 0.6 / 86400.0), {1899, 12, 30, 12, 0, 1, 7});
    // Rounding carries into the next day, forward in time on both sides of the epoch.
    ExpectFields(COleDateTime(1.0 - 0.2 / 86400.0), {1899, 12, 31, 0, 0, 0, 1});
    // The value is almost -2 yet ends on day 0. It means 23:59:59.8 on day -1, and rounding up
    // carries to the midnight that follows, not to the one before.
    ExpectFields(COleDateTime(-1.0 - 86399.8 / 86400.0), {1899, 12, 30, 0, 0, 0, 7});
}

TEST(OleDateTime, ValuesOutsideTheCalendarAreInvalid) {
    // NaN needs its own case because it compares false with both limits, so a check that looks for
    // values below the minimum or above the maximum would let it through.
    for (double bad : {kMinOleDate - 1.0, kMaxOleDate + 1.0, std::numeric_limits<double>::quiet_NaN(),
                       std::numeric_limits<double>::infinity(), -1e300}) {
        const COleDateTime date(bad);
        EXPECT_EQ(date.GetStatus(), COleDateTime::invalid) << bad;
        EXPECT_EQ(date.GetYear(), AFX_OLE_DATETIME_ERROR);
        EXPECT_EQ(date.GetDayOfYear(), AFX_OLE_DATETIME_ERROR);
        EXPECT_EQ(date.Format().str(), u"Invalid DateTime");
        SYSTEMTIME st{};
        EXPECT_FALSE(date.GetAsSystemTime(st));
    }
    // Null and invalid differ in their text: both make the getters return the error value, but
    // null formats as an empty string, with or without a pattern, where invalid gives a message.
    COleDateTime null;
    null.SetStatus(COleDateTime::null);
    EXPECT_EQ(null.GetMonth(), AFX_OLE_DATETIME_ERROR);
    EXPECT_EQ(null.Format().str(), u"");
    EXPECT_EQ(null.Format(u"%Y").str(), u"");
}

TEST(OleDateTime, SetDateTimeRefusesFieldsOutsideTheCalendar) {
    struct Case {
        int year, month, day, hour, minute, second;
    };
    // Fields are not carried over here, in contrast to CTime's constructor: 30 February 1995 is an
    // error, not 2 March. 1900 is not a leap year, being divisible by 100 but not by 400, and the
    // year 99 falls just before the first supported year, 100.
    const Case bad[] = {
        {1995, 2, 30, 0, 0, 0},  {1900, 2, 29, 0, 0, 0},  {1995, 13, 1, 0, 0, 0},  {1995, 0, 1, 0, 0, 0},
        {10000, 1, 1, 0, 0, 0},  {99, 12, 31, 0, 0, 0},   {1995, 4, 31, 0, 0, 0},  {1995, 3, 0, 0, 0, 0},
        {1995, 3, 14, 24, 0, 0}, {1995, 3, 14, 0, 60, 0}, {1995, 3, 14, 0, 0, 60}, {1995, 3, 14, -1, 0, 0},
    };
    for (const Case& c : bad) {
        // Starts from a valid date, so the invalid status checked below must come from the failed
        // call.
        COleDateTime date(kPiDay1995Date);
        EXPECT_EQ(date.SetDateTime(c.year, c.month, c.day, c.hour, c.minute, c.second), 1)
            << c.year << "-" << c.month << "-" << c.day << " " << c.hour << ":" << c.minute << ":"
            << c.second;
        EXPECT_EQ(date.GetStatus(), COleDateTime::invalid);
    }
    COleDateTime date;
    EXPECT_EQ(date.SetDateTime(2000, 2, 29, 23, 59, 59), 0);
    EXPECT_EQ(date.GetStatus(), COleDateTime::valid);
    // SetDate drops the time of day: the object held 23:59:59, and the result is exactly the day
    // number. SetTime likewise drops the date and leaves 18 / 24 = 0.75 on day 0.
    EXPECT_EQ(date.SetDate(1995, 3, 14), 0);
    EXPECT_EQ(date.m_dt, 34772.0);
    EXPECT_EQ(date.SetTime(18, 0, 0), 0);
    EXPECT_EQ(date.m_dt, 0.75);
    EXPECT_EQ(date.SetTime(24, 0, 0), 1);
}

TEST(OleDateTime, OrderAndArithmeticFollowTimeAcrossTheEpoch) {
    // The later moment has the smaller m_dt, -1.25 against -1.0, so comparing the raw numbers
    // would order times before the epoch backwards within a day.
    const COleDateTime early(-1.0);  // 29 Dec 00:00
    const COleDateTime later(-1.25); // 29 Dec 06:00
    EXPECT_LT(early, later);
    EXPECT_GT(COleDateTime(0.0), later);
    EXPECT_LE(later, later);

    // Arithmetic has to go through a continuous time line. 29 December 06:00 plus 12 hours is
    // 18:00, stored as -1.75; adding 0.5 straight to -1.25 would give -0.75, a time on day 0.
    EXPECT_EQ((later + COleDateTimeSpan(0.5)).m_dt, -1.75);
    EXPECT_EQ((COleDateTime(0.25) - COleDateTimeSpan(1.0)).m_dt, -1.25);
    EXPECT_EQ((later + COleDateTimeSpan(1.0)).m_dt, 0.25);
    // From 30 December 00:00 back to 29 December 06:00 is 18 hours, so the span is -0.75 and not
    // the difference of the stored numbers, -1.25.
    EXPECT_DOUBLE_EQ((later - COleDateTime(0.0)).m_span, -0.75);
    // 12:41:29 on the 14th plus one day minus twelve hours is 00:41:29 on the 15th.
    COleDateTime moving(kPiDay1995Date);
    moving += COleDateTimeSpan(1, 0, 0, 0);
    moving -= COleDateTimeSpan(0, 12, 0, 0);
    EXPECT_EQ(moving.GetDay(), 15);
    EXPECT_EQ(moving.GetHour(), 0);
    EXPECT_EQ(moving.GetSecond(), 29);

    EXPECT_EQ((COleDateTime(kMaxOleDate) + COleDateTimeSpan(1.0)).GetStatus(), COleDateTime::invalid);
    COleDateTime null;
    null.SetStatus(COleDateTime::null);
    EXPECT_EQ((null + COleDateTimeSpan(1.0)).GetStatus(), COleDateTime::null);
    // The sum would land five days inside the range, but an operand that is already invalid keeps
    // the result invalid.
    EXPECT_EQ((COleDateTime(kMaxOleDate + 5.0) + COleDateTimeSpan(-10.0)).GetStatus(), COleDateTime::invalid);
    EXPECT_EQ((null - COleDateTime(1.0)).GetStatus(), COleDateTimeSpan::null);
    EXPECT_EQ((COleDateTime(kMaxOleDate + 5.0) - COleDateTime(1.0)).GetStatus(), COleDateTimeSpan::invalid);
}

TEST(OleDateTime, ParseAcceptsTheEnglishForms) {
    ScopedTimeZone zone("UTC0");
    ScopedFixedClock clock(1717243200); // 2024-06-01, for dates without a year
    struct Case {
        const char16_t* text;
        int year, month, day, hour, minute, second;
    };
    // Numbers are read month first, and 14/3/1995 is swapped because 14 cannot be a month.
    // Two-digit years up to 29 belong to the 2000s and those from 30 to the 1900s, while 100 is
    // taken as it stands. A month with a year alone means its first day. A time without a date
    // falls on day 0, and 12 AM is hour 0.
    const Case cases[] = {
        {u"3/14/1995", 1995, 3, 14, 0, 0, 0},
        {u"14 March 1995", 1995, 3, 14, 0, 0, 0},
        {u"March 14, 1995", 1995, 3, 14, 0, 0, 0},
        {u"mar 14 1995", 1995, 3, 14, 0, 0, 0},
        {u"Tuesday, March 14, 1995", 1995, 3, 14, 0, 0, 0},
        {u"1995-03-14", 1995, 3, 14, 0, 0, 0},
        {u"1995/3/14", 1995, 3, 14, 0, 0, 0},
        {u"  3-14-1995  ", 1995, 3, 14, 0, 0, 0},
        {u"14/3/1995", 1995, 3, 14, 0, 0, 0},
        {u"3/14/95", 1995, 3, 14, 0, 0, 0},
        {u"3/14/29", 2029, 3, 14, 0, 0, 0},
        {u"3/14/30", 1930, 3, 14, 0, 0, 0},
        {u"3/14", 2024, 3, 14, 0, 0, 0},
        {u"March 14", 2024, 3, 14, 0, 0, 0},
        {u"March 1995", 1995, 3, 1, 0, 0, 0},
        {u"2/29/2000", 2000, 2, 29, 0, 0, 0},
        {u"12:41", 1899, 12, 30, 12, 41, 0},
        {u"12:41:29", 1899, 12, 30, 12, 41, 29},
        {u"1:05 PM", 1899, 12, 30, 13, 5, 0},
        {u"1:05pm", 1899, 12, 30, 13, 5, 0},
        {u"12:05 AM", 1899, 12, 30, 0, 5, 0},
        {u"12 pm", 1899, 12, 30, 12, 0, 0},
        {u"3/14/1995 12:41:29 PM", 1995, 3, 14, 12, 41, 29},
        {u"1995-03-14 00:41:29", 1995, 3, 14, 0, 41, 29},
        {u"12:41 3/14/1995", 1995, 3, 14, 12, 41, 0},
        {u"March 14, 1995 1:05 PM", 1995, 3, 14, 13, 5, 0},
        {u"1/1/100", 100, 1, 1, 0, 0, 0},
        {u"12/31/9999 23:59:59", 9999, 12, 31, 23, 59, 59},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.text));
        COleDateTime date;
        EXPECT_TRUE(date.ParseDateTime(c.text));
        // The expected weekday is computed from the row's own date, so the table does not have to
        // list it; the weekday calculation itself is checked against fixed values in the encoding
        // test.
        ExpectFields(date, {c.year, c.month, c.day, c.hour, c.minute, c.second,
                            COleDateTime(c.year, c.month, c.day, 0, 0, 0).GetDayOfWeek()});
    }
}

TEST(OleDateTime, ParseRefusesOtherText) {
    for (const char16_t* bad : {u"",
                                u"   ",
                                u"hello",
                                u"2/30/1995",
                                u"13/13/1995",
                                u"3/14/10000",
                                u"1/1/99 is fine",
                                u"3/14/0099",
                                u"25:00",
                                u"12:60",
                                u"12:00:60",
                                u"13:00 PM",
                                u"PM",
                                u"1/2/3/4",
                                u"March",
                                u"Tuesday",
                                u"5",
                                u"March April 1995",
                                u"3/14/1995 12:41 12:42",
                                u"12:",
                                u"12::41",
                                u"3/14/1995\u0001",
                                u"3/14/1995 12:41:29:01",
                                u"1234567890/1/1",
                                u"\u0663/14/1995"}) {
        SCOPED_TRACE(Utf16ToUtf8(bad));
        // Begins with a real date to show that a failed parse resets both the status and the value
        // instead of leaving the old date in place.
        COleDateTime date(kPiDay1995Date);
        EXPECT_FALSE(date.ParseDateTime(bad));
        EXPECT_EQ(date.GetStatus(), COleDateTime::invalid);
        EXPECT_EQ(date.m_dt, 0.0);
    }
    COleDateTime date;
    EXPECT_FALSE(date.ParseDateTime(nullptr));
}

TEST(OleDateTime, ParseFlagsKeepOnePart) {
    COleDateTime date;
    // The flag discards the date after the whole text has been read, leaving the fraction alone.
    ASSERT_TRUE(date.ParseDateTime(u"3/14/1995 12:41:29 PM", VAR_TIMEVALUEONLY));
    EXPECT_DOUBLE_EQ(date.m_dt, 45689.0 / 86400.0);
    ASSERT_TRUE(date.ParseDateTime(u"3/14/1995 12:41:29 PM", VAR_DATEVALUEONLY | LOCALE_NOUSEROVERRIDE,
                                   LANG_USER_DEFAULT));
    EXPECT_EQ(date.m_dt, 34772.0);
    // Asking for the time of a text that has none still succeeds and gives midnight on day 0.
    ASSERT_TRUE(date.ParseDateTime(u"3/14/1995", VAR_TIMEVALUEONLY));
    EXPECT_EQ(date.m_dt, 0.0);
}

TEST(OleDateTime, FormatGivesTheUsShortDateAndTime) {
    struct Case {
        double value;
        DWORD flags;
        const char16_t* expected;
    };
    // Without flags, midnight is left out of a dated value (34772.0 shows the date alone), and day
    // 0 is left out of a time (0.25 shows 6:00:00 AM). 0.0 has neither and falls back to the time.
    // -1.25 keeps its date because its whole part is -1. A flag forces one part, even a midnight.
    const Case cases[] = {
        {kPiDay1995Date, 0, u"3/14/1995 12:41:29 PM"},
        {34772.0, 0, u"3/14/1995"},
        {0.25, 0, u"6:00:00 AM"},
        {0.0, 0, u"12:00:00 AM"},
        {-1.25, 0, u"12/29/1899 6:00:00 AM"},
        {35503.0 + 13.0 / 24.0, 0, u"3/14/1997 1:00:00 PM"},
        {kPiDay1995Date, VAR_DATEVALUEONLY, u"3/14/1995"},
        {kPiDay1995Date, VAR_TIMEVALUEONLY, u"12:41:29 PM"},
        {34772.0, VAR_TIMEVALUEONLY, u"12:00:00 AM"},
        {kMinOleDate, 0, u"1/1/0100"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(COleDateTime(c.value).Format(c.flags, LANG_USER_DEFAULT).str(), c.expected) << c.value;
    }
}

TEST(OleDateTime, FormatWithAPatternBehavesAsTimeFormat) {
    ScopedTimeZone zone("UTC0");
    const COleDateTime date(kPiDay1995Date);
    EXPECT_EQ(date.Format(u"%#c").str(), u"Tuesday, March 14, 1995, 12:41:29");
    EXPECT_EQ(date.Format(u"%c|%x|%X|%j|%U|%W").str(), u"03/14/95 12:41:29|03/14/95|12:41:29|073|11|11");
    EXPECT_EQ(COleDateTime(0.0).Format(u"%A, %B %d, %Y").str(), u"Saturday, December 30, 1899");
    // %Y pads the year to four digits, the # flag strips the zeros again, and %y keeps the last
    // two digits of 100.
    EXPECT_EQ(COleDateTime(kMinOleDate).Format(u"%Y %#Y %y").str(), u"0100 100 00");
    // An unknown conversion on a valid date gives empty text; the message is kept for dates that
    // are themselves invalid.
    EXPECT_EQ(date.Format(u"%Q").str(), u"");
    EXPECT_EQ(COleDateTime(kMaxOleDate + 2.0).Format(u"%Y").str(), u"Invalid DateTime");
}

TEST(OleDateTime, ConversionsFromClockValuesUseLocalTime) {
    ScopedTimeZone zone(kNewYorkZone);
    // Sunday 1995-01-15 12:41:29 UTC is 07:41:29 in New York.
    constexpr __time64_t kInstant = 790173689;
    const COleDateTime fromTime(kInstant);
    ExpectFields(fromTime, {1995, 1, 15, 7, 41, 29, 1});
    // A negative clock value is refused, although the calendar of this class reaches far before
    // 1970.
    EXPECT_EQ(COleDateTime(static_cast<__time64_t>(-86400)).GetStatus(), COleDateTime::invalid);

    FILETIME ft{};
    ASSERT_TRUE(UnixTimeToFileTime(kInstant, 0, &ft));
    ExpectFields(COleDateTime(ft), {1995, 1, 15, 7, 41, 29, 1});
    // In daylight time the offset is an hour less.
    ASSERT_TRUE(UnixTimeToFileTime(kInstant + 180 * 86400, 0, &ft));
    ExpectFields(COleDateTime(ft), {1995, 7, 14, 8, 41, 29, 6});

    SYSTEMTIME st{};
    ASSERT_TRUE(fromTime.GetAsSystemTime(st));
    EXPECT_EQ(st.wHour, 7);
    // SYSTEMTIME counts Sunday as 0, where GetDayOfWeek above gave 1 for the same day.
    EXPECT_EQ(st.wDayOfWeek, 0);
    EXPECT_EQ(COleDateTime(st), fromTime);

    // The 0.9 seconds must be dropped before the value is stored; if they were kept, rounding in
    // the breakdown would show second 30.
    ScopedFixedClock clock(kInstant, 900000000);
    ExpectFields(COleDateTime::GetCurrentTime(), {1995, 1, 15, 7, 41, 29, 1});
}

TEST(OleDateTimeSpan, PartsComeFromTheSpanRoundedToTheSecond) {
    // 86400 + 2 * 3600 + 3 * 60 + 4 = 93784 seconds. GetHours gives the hours left after whole
    // days, GetTotalHours includes the days: 24 + 2 = 26.
    const COleDateTimeSpan span(1, 2, 3, 4);
    EXPECT_EQ(span.GetStatus(), COleDateTimeSpan::valid);
    EXPECT_EQ(span.GetDays(), 1);
    EXPECT_EQ(span.GetHours(), 2);
    EXPECT_EQ(span.GetMinutes(), 3);
    EXPECT_EQ(span.GetSeconds(), 4);
    EXPECT_EQ(span.GetTotalHours(), 26.0);
    EXPECT_EQ(span.GetTotalMinutes(), 26.0 * 60 + 3);
    EXPECT_EQ(span.GetTotalSeconds(), 93784.0);
    EXPECT_EQ(span.Format(u"%D days %H:%M:%S").str(), u"1 days 02:03:04");

    // A tenth of a second short of a day must not read as 0 days 23:59:59; even the total is
    // rounded and comes out as exactly 1.0.
    const COleDateTimeSpan almostADay(1.0 - 0.1 / 86400.0);
    EXPECT_EQ(almostADay.GetDays(), 1);
    EXPECT_EQ(almostADay.GetSeconds(), 0);
    EXPECT_EQ(almostADay.GetTotalDays(), 1.0);

    // Parts are cut toward zero and share the sign, so -1.5 days is -1 day and -12 hours, not -2
    // days and +12 hours.
    const COleDateTimeSpan negative(-1.5);
    EXPECT_EQ(negative.GetDays(), -1);
    EXPECT_EQ(negative.GetHours(), -12);
    EXPECT_EQ(negative.GetTotalHours(), -36.0);

    COleDateTimeSpan set;
    // Parts beyond their usual range are added up: 36 hours make 1.5 days.
    set.SetDateTimeSpan(0, 36, 0, 0);
    EXPECT_EQ(set.m_span, 1.5);
    EXPECT_EQ((set * 2.0).m_span, 3.0);
    EXPECT_EQ((set / 3.0).m_span, 0.5);
    EXPECT_EQ((set - negative).m_span, 3.0);
    EXPECT_EQ((-set).m_span, -1.5);
    EXPECT_LT(negative, set);
}

TEST(OleDateTimeSpan, StatusCarriesThroughArithmeticAndFormat) {
    EXPECT_EQ(COleDateTimeSpan(4e6).GetStatus(), COleDateTimeSpan::invalid);
    EXPECT_EQ(COleDateTimeSpan(std::nan("")).GetStatus(), COleDateTimeSpan::invalid);
    // Division by zero shows up in the status of the result, so callers have to check it there.
    EXPECT_EQ((COleDateTimeSpan(1.0) / 0.0).GetStatus(), COleDateTimeSpan::invalid);
    // Results are checked against the limit as well: 4e6 days is already too long, and this sum is
    // 6e6.
    EXPECT_EQ((COleDateTimeSpan(3e6) + COleDateTimeSpan(3e6)).GetStatus(), COleDateTimeSpan::invalid);
    COleDateTimeSpan null;
    null.SetStatus(COleDateTimeSpan::null);
    EXPECT_EQ((null + COleDateTimeSpan(1.0)).GetStatus(), COleDateTimeSpan::null);
    EXPECT_EQ(null.Format(u"%D").str(), u"");
    EXPECT_EQ(COleDateTimeSpan(4e6).Format(u"%D").str(), u"Invalid DateTimeSpan");
}
