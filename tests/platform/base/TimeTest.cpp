/*
 * Checks CTime, a count of Unix seconds, and CTimeSpan, a signed number of seconds, through
 * construction, breakdown into local or UTC fields, formatting and arithmetic. Expected instants
 * are written as fixed constants, and tests whose result depends on local time set the zone first.
 * Times out of range raise no error: they show up as sentinel values or empty text, which several
 * tests spell out.
 */
#include "platform/base/CTime.h"
#include "platform/base/CTimeSpan.h"
#include "platform/base/CodePage.h"
#include "platform/base/TimeConversions.h"

#include "TimeTestSupport.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

constexpr __time64_t kPiDay1995 = 795184889;       // Tuesday 1995-03-14 12:41:29 UTC
constexpr __time64_t kNewYear1995 = 788936643;     // Sunday 1995-01-01 05:04:03 UTC
constexpr __time64_t kNewYear2001 = 978307200;     // Monday 2001-01-01 00:00:00 UTC
constexpr __time64_t kNewYearsEve1995 = 820450800; // Sunday 1995-12-31 23:00:00 UTC
constexpr __time64_t kSummer1995 = 804592800;      // Saturday 1995-07-01 10:00:00 UTC

// One expected text serves both Format and FormatGmt, because the test that uses these rows runs
// in UTC.
struct FormatCase {
    __time64_t time;
    const char16_t* format;
    const char16_t* expected;
};

} // namespace

TEST(Time, FormatFollowsTheWideRuntimeInTheCLocale) {
    ScopedTimeZone zone("UTC0");
    // %U starts week 1 at the first Sunday and %W at the first Monday; days before that are week
    // 00. 1 January 1995 was a Sunday, hence 01 and 00, and 1 January 2001 a Monday, hence 00 and
    // 01. By 31 December 1995, day 365, the Sunday count has reached 53. Midnight is hour 12 AM in
    // %I.
    const FormatCase cases[] = {
        {kPiDay1995, u"%#c", u"Tuesday, March 14, 1995, 12:41:29"},
        {kPiDay1995, u"%c", u"03/14/95 12:41:29"},
        {kPiDay1995, u"%x", u"03/14/95"},
        {kPiDay1995, u"%#x", u"Tuesday, March 14, 1995"},
        {kPiDay1995, u"%X", u"12:41:29"},
        {kPiDay1995, u"%a %A %b %B", u"Tue Tuesday Mar March"},
        {kPiDay1995, u"%d %H %I %M %S %p %w", u"14 12 12 41 29 PM 2"},
        {kPiDay1995, u"%j %#j %U %W", u"073 73 11 11"},
        {kPiDay1995, u"%y %Y %#y %m %#m", u"95 1995 95 03 3"},
        {kPiDay1995, u"%Z|%z", u"UTC|UTC"},
        {kPiDay1995, u"100%% at %H:%M", u"100% at 12:41"},
        {kPiDay1995, u"\u00B0%H\u00B0", u"\u00B012\u00B0"},
        {kPiDay1995, u"", u""},
        // The "#" flag drops leading zeros but leaves the long date's two-digit day alone.
        {kNewYear1995, u"%#d %#H %#M %#S %#I %p", u"1 5 4 3 5 AM"},
        {kNewYear1995, u"%#x", u"Sunday, January 01, 1995"},
        {kNewYear1995, u"%U %W %j", u"01 00 001"},
        {kNewYear2001, u"%U %W %I %p %#c", u"00 01 12 AM Monday, January 01, 2001, 00:00:00"},
        {kNewYearsEve1995, u"%U %W %j", u"53 52 365"},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.format));
        const CTime t(c.time);
        EXPECT_EQ(t.Format(c.format).str(), c.expected);
        EXPECT_EQ(t.FormatGmt(c.format).str(), c.expected);
    }
}

TEST(Time, InvalidFormatsAndTimesOutsideTheRuntimeRangeGiveEmptyText) {
    ScopedTimeZone zone("UTC0");
    const CTime t(kPiDay1995);
    for (const char16_t* bad : {u"%Q", u"%H:%", u"%#", u"%Ey", u"%5d"}) {
        EXPECT_EQ(t.Format(bad).str(), u"") << Utf16ToUtf8(bad);
        EXPECT_EQ(t.FormatGmt(bad).str(), u"");
    }
    EXPECT_EQ(t.Format(static_cast<LPCTSTR>(nullptr)).str(), u"");
    // Both sides of the range are tried, from one second before 1970 to the largest 64-bit value,
    // which would overflow if anything were added to it.
    for (__time64_t outside : {__time64_t{-86400}, __time64_t{-1}, CTime::kMaxTime + 86400, INT64_MAX}) {
        const CTime odd(outside);
        EXPECT_EQ(odd.Format(u"%Y").str(), u"") << outside;
        EXPECT_EQ(odd.FormatGmt(u"%Y").str(), u"");
        struct tm fields {};
        EXPECT_EQ(odd.GetGmtTm(&fields), nullptr);
        // Year and weekday fall back to 0, which neither can be in a valid time, but 0 is a real
        // hour, so the hour uses -1.
        EXPECT_EQ(odd.GetYear(), 0);
        EXPECT_EQ(odd.GetDayOfWeek(), 0);
        EXPECT_EQ(odd.GetHour(), -1);
    }
    EXPECT_EQ(CTime(CTime::kMaxTime).FormatGmt(u"%Y-%m-%d %H:%M:%S").str(), u"3000-12-31 23:59:59");
}

TEST(Time, FieldsAreLocalTimeAndBreakDownLocally) {
    ScopedTimeZone zone(kBerlinZone);
    // Noon in Berlin in July is 10:00 UTC, as daylight time there is two hours ahead.
    const CTime summer(1995, 7, 1, 12, 0, 0);
    EXPECT_EQ(summer.GetTime(), kSummer1995);
    EXPECT_EQ(summer.GetHour(), 12);
    EXPECT_EQ(summer.FormatGmt(u"%H").str(), u"10");
    EXPECT_EQ(summer.Format(u"%H %Z").str(), u"12 CEST");
    EXPECT_EQ(summer.GetDayOfWeek(), 7);
    // Forcing standard time reads the same fields an hour later.
    EXPECT_EQ(CTime(1995, 7, 1, 12, 0, 0, 0).GetTime(), kSummer1995 + 3600);
    // Fields out of range carry over, as mktime does.
    EXPECT_EQ(CTime(1995, 6, 30, 36, 0, 0), summer);

    SYSTEMTIME st{};
    ASSERT_TRUE(summer.GetAsSystemTime(st));
    EXPECT_EQ(st.wYear, 1995);
    EXPECT_EQ(st.wMonth, 7);
    EXPECT_EQ(st.wDay, 1);
    // Saturday is 6 in SYSTEMTIME, counting from 0, and 7 from GetDayOfWeek, counting from 1.
    EXPECT_EQ(st.wDayOfWeek, 6);
    EXPECT_EQ(st.wHour, 12);
    EXPECT_EQ(CTime(st), summer);

    struct tm gmt {};
    ASSERT_NE(summer.GetGmtTm(&gmt), nullptr);
    EXPECT_EQ(gmt.tm_hour, 10);
    struct tm local {};
    ASSERT_NE(summer.GetLocalTm(&local), nullptr);
    EXPECT_EQ(local.tm_hour, 12);
    EXPECT_EQ(local.tm_isdst, 1);
}

TEST(Time, ConstructionOutsideTheRangeGivesTheFrameworkSentinels) {
    ScopedTimeZone zone("UTC0");
    // -1 would also be the true count for this second, so the year 3001 below is the case that
    // shows -1 as a sentinel.
    EXPECT_EQ(CTime(1969, 12, 31, 23, 59, 59).GetTime(), -1);
    EXPECT_EQ(CTime(3001, 1, 1, 0, 0, 0).GetTime(), -1);
    EXPECT_EQ(CTime(1970, 1, 1, 0, 0, 0).GetTime(), 0);
    // Extreme fields must be refused before any sum of them can overflow an int.
    EXPECT_EQ(CTime(INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN).GetTime(), -1);
    EXPECT_EQ(CTime(INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX).GetTime(), -1);
    EXPECT_EQ(CTime(2038, 1, 19, 3, 14, 8).GetTime(), 2147483648LL);

    // A SYSTEMTIME that cannot be used gives 0, not the -1 of the constructor taking separate
    // fields, so the two failures look different.
    SYSTEMTIME old{};
    old.wYear = 1899;
    old.wMonth = 12;
    old.wDay = 31;
    EXPECT_EQ(CTime(old).GetTime(), 0);

    // DOS date 1995-03-14, time 12:41:28 (two-second steps).
    const WORD dosDate = static_cast<WORD>(((1995 - 1980) << 9) | (3 << 5) | 14);
    // The time packs hours, minutes and half the seconds: 14 stands for 28 seconds. That is one
    // second before kPiDay1995, hence the - 1 below.
    const WORD dosTime = static_cast<WORD>((12 << 11) | (41 << 5) | 14);
    EXPECT_EQ(CTime(dosDate, dosTime).GetTime(), kPiDay1995 - 1);
}

TEST(Time, FileTimesAreUtcWhateverTheZone) {
    for (const char* tz : {"UTC0", kNewYorkZone, kBerlinZone}) {
        ScopedTimeZone zone(tz);
        FILETIME ft{};
        // The 0.999 seconds are cut off, not rounded up to the next second.
        ASSERT_TRUE(UnixTimeToFileTime(kSummer1995, 999000000, &ft));
        EXPECT_EQ(CTime(ft).GetTime(), kSummer1995) << tz;
        ASSERT_TRUE(UnixTimeToFileTime(kPiDay1995, 0, &ft));
        EXPECT_EQ(CTime(ft).GetTime(), kPiDay1995) << tz;
    }
    // With all bits set the count is negative when read as signed, which the conversion refuses;
    // the result is then 0.
    const FILETIME invalid = TicksToFileTime(0xFFFFFFFFFFFFFFFFULL);
    EXPECT_EQ(CTime(invalid).GetTime(), 0);
}

TEST(Time, CurrentTimeComesFromTheClockHook) {
    // One nanosecond short of the next second still reads as the current one.
    ScopedFixedClock clock(kPiDay1995, 999999999);
    EXPECT_EQ(CTime::GetCurrentTime().GetTime(), kPiDay1995);
}

TEST(Time, ArithmeticWithSpans) {
    const CTime t(kPiDay1995);
    // 86400 + 7200 + 180 + 4 = 93784 seconds.
    const CTimeSpan span(1, 2, 3, 4);
    EXPECT_EQ(span.GetTotalSeconds(), 93784);
    EXPECT_EQ((t + span).GetTime(), kPiDay1995 + 93784);
    EXPECT_EQ((t - span).GetTime(), kPiDay1995 - 93784);
    EXPECT_EQ((t + span) - t, span);
    CTime u = t;
    u += span;
    u -= span;
    EXPECT_EQ(u, t);
    EXPECT_TRUE(t < t + span);
    EXPECT_TRUE(t + span > t);
    EXPECT_TRUE(t <= u && t >= u && !(t != u));
    EXPECT_LT(-span, CTimeSpan(0));
}

TEST(TimeSpan, PartsAndFormat) {
    const CTimeSpan span(3, 4, 5, 6);
    EXPECT_EQ(span.GetDays(), 3);
    EXPECT_EQ(span.GetHours(), 4);
    // 3 * 24 + 4 = 76 hours in total, against the 4 left over after whole days.
    EXPECT_EQ(span.GetTotalHours(), 76);
    EXPECT_EQ(span.GetMinutes(), 5);
    EXPECT_EQ(span.GetTotalMinutes(), 76 * 60 + 5);
    EXPECT_EQ(span.GetSeconds(), 6);
    EXPECT_EQ(span.Format(u"%D days, %H:%M:%S (100%%)").str(), u"3 days, 04:05:06 (100%)");
    // Unknown conversions and a trailing "%" are kept as written.
    EXPECT_EQ(span.Format(u"%Q %D%").str(), u"%Q 3%");
    EXPECT_EQ(span.Format(static_cast<LPCTSTR>(nullptr)).str(), u"");

    // Each part carries the sign, so it appears once per part in the text, and the minus takes up
    // one of the two places: -4, not -04.
    const CTimeSpan negative = -span;
    EXPECT_EQ(negative.GetDays(), -3);
    EXPECT_EQ(negative.GetHours(), -4);
    EXPECT_EQ(negative.GetMinutes(), -5);
    EXPECT_EQ(negative.GetSeconds(), -6);
    EXPECT_EQ(negative.Format(u"%D %H:%M:%S").str(), u"-3 -4:-5:-6");

    CTimeSpan sum = span;
    // 4 + 20 hours fill a day, so the days go from 3 to 4 with no hours left.
    sum += CTimeSpan(0, 20, 0, 0);
    EXPECT_EQ(sum.GetDays(), 4);
    sum -= CTimeSpan(1, 0, 0, 0);
    // The expected value subtracts the same day through the constructor taking seconds, so both
    // ways of writing a day must agree.
    EXPECT_EQ(sum, span + CTimeSpan(0, 20, 0, 0) - CTimeSpan(86400));
}
