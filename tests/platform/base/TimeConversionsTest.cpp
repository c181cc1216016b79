/*
 * Exercises the conversions between SYSTEMTIME fields, FILETIME ticks of 100 ns counted from 1601,
 * Unix seconds and struct tm, and the zone lookup, clock source and pattern formatting built
 * around them. Values are mostly sent there and back, so a mistake in one direction shows against
 * the other as well as against the table. Zone and clock are state of the whole process; tests
 * change them through scoped objects. Failing calls in the Win32 style are also checked for their
 * last-error code, which is cleared first.
 */
#include "platform/base/TimeConversions.h"
#include "platform/base/LastError.h"

#include "TimeTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Takes plain ints so that the tables need no casts. The weekday can stay 0 in the table of
// refused times, as those are never compared with a result.
SYSTEMTIME MakeSystemTime(int year, int month, int day, int hour, int minute, int second, int ms,
                          int dayOfWeek = 0) {
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(year);
    st.wMonth = static_cast<WORD>(month);
    st.wDay = static_cast<WORD>(day);
    st.wHour = static_cast<WORD>(hour);
    st.wMinute = static_cast<WORD>(minute);
    st.wSecond = static_cast<WORD>(second);
    st.wMilliseconds = static_cast<WORD>(ms);
    st.wDayOfWeek = static_cast<WORD>(dayOfWeek);
    return st;
}

// Compares member by member, so a failure names the field that differs.
void ExpectSameSystemTime(const SYSTEMTIME& a, const SYSTEMTIME& b) {
    EXPECT_EQ(a.wYear, b.wYear);
    EXPECT_EQ(a.wMonth, b.wMonth);
    EXPECT_EQ(a.wDay, b.wDay);
    EXPECT_EQ(a.wDayOfWeek, b.wDayOfWeek);
    EXPECT_EQ(a.wHour, b.wHour);
    EXPECT_EQ(a.wMinute, b.wMinute);
    EXPECT_EQ(a.wSecond, b.wSecond);
    EXPECT_EQ(a.wMilliseconds, b.wMilliseconds);
}

} // namespace

TEST(TimeConversions, SystemTimeFileTimeAndUnixSecondsRoundTrip) {
    struct Case {
        SYSTEMTIME fields; // with the expected day of the week
        std::int64_t unixSeconds;
    };
    // The rows sit on edges: the first FILETIME second, both sides of the Unix epoch, the first
    // second beyond a signed 32-bit count, and the last representable year. For 1969-12-31
    // 23:59:59.999 the seconds are rounded down to -1 and the milliseconds stay positive at 999.
    const Case cases[] = {
        {MakeSystemTime(1601, 1, 1, 0, 0, 0, 0, 1), -11644473600LL},
        {MakeSystemTime(1970, 1, 1, 0, 0, 0, 0, 4), 0},
        {MakeSystemTime(1969, 12, 31, 23, 59, 59, 999, 3), -1},
        {MakeSystemTime(2038, 1, 19, 3, 14, 8, 0, 2), 2147483648LL},
        {MakeSystemTime(2000, 2, 29, 23, 59, 59, 500, 2), 951868799},
        {MakeSystemTime(2100, 3, 1, 0, 0, 0, 0, 1), 4107542400LL},
        {MakeSystemTime(1995, 3, 14, 12, 41, 29, 7, 2), 795184889},
        {MakeSystemTime(30827, 12, 31, 23, 59, 59, 999, 5), 910670515199LL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unixSeconds);
        FILETIME ft{};
        ASSERT_TRUE(SystemTimeToFileTime(&c.fields, &ft));
        // Moving the start from 1970 to 1601 makes the first row come out as tick 0. A millisecond
        // is 10000 ticks, so the row with 999 ms ends in 9990000.
        EXPECT_EQ(FileTimeToTicks(ft), static_cast<ULONGLONG>((c.unixSeconds + kFileTimeEpochOffsetSeconds) *
                                                                  kFileTimeTicksPerSecond +
                                                              c.fields.wMilliseconds * 10000LL));
        SYSTEMTIME back{};
        ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
        ExpectSameSystemTime(back, c.fields);

        std::int64_t seconds = 0;
        std::int32_t nanoseconds = 0;
        ASSERT_TRUE(FileTimeToUnixTime(ft, &seconds, &nanoseconds));
        EXPECT_EQ(seconds, c.unixSeconds);
        EXPECT_EQ(nanoseconds, c.fields.wMilliseconds * 1000000);

        SYSTEMTIME fromUnix{};
        ASSERT_TRUE(UnixTimeToSystemTime(c.unixSeconds, c.fields.wMilliseconds, &fromUnix));
        ExpectSameSystemTime(fromUnix, c.fields);
        // Starts at a value no conversion produces, so rows expecting 0 ms prove that the output
        // was written.
        int ms = -1;
        ASSERT_TRUE(SystemTimeToUnixTime(c.fields, &seconds, &ms));
        EXPECT_EQ(seconds, c.unixSeconds);
        EXPECT_EQ(ms, c.fields.wMilliseconds);
    }
}

TEST(TimeConversions, InvalidSystemTimesAndFileTimesAreRefused) {
    // Each row breaks a single rule. 2100 is not a leap year, 1600 ends just before the first
    // FILETIME, 30828 is one year past the last one accepted, and 60 seconds is refused, so leap
    // seconds have no representation.
    const SYSTEMTIME bad[] = {
        MakeSystemTime(2100, 2, 29, 0, 0, 0, 0),    MakeSystemTime(1600, 12, 31, 23, 59, 59, 0),
        MakeSystemTime(30828, 1, 1, 0, 0, 0, 0),    MakeSystemTime(1995, 13, 1, 0, 0, 0, 0),
        MakeSystemTime(1995, 0, 1, 0, 0, 0, 0),     MakeSystemTime(1995, 4, 31, 0, 0, 0, 0),
        MakeSystemTime(1995, 3, 0, 0, 0, 0, 0),     MakeSystemTime(1995, 3, 14, 24, 0, 0, 0),
        MakeSystemTime(1995, 3, 14, 0, 60, 0, 0),   MakeSystemTime(1995, 3, 14, 0, 0, 60, 0),
        MakeSystemTime(1995, 3, 14, 0, 0, 0, 1000),
    };
    for (const SYSTEMTIME& st : bad) {
        // Packs the date into one number, such as 21000229. The rows with a bad time of day all
        // trace as 19950314.
        SCOPED_TRACE(st.wYear * 10000 + st.wMonth * 100 + st.wDay);
        FILETIME ft{};
        // Clears the code left by the previous row; otherwise an old ERROR_INVALID_PARAMETER would
        // satisfy the check below.
        SetLastError(0);
        EXPECT_FALSE(SystemTimeToFileTime(&st, &ft));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }

    // The largest FILETIME still breaks down (into a year SYSTEMTIME cannot be built from); one tick more
    // is negative as a signed count and refused.
    FILETIME last = TicksToFileTime(0x7FFFFFFFFFFFFFFFULL);
    SYSTEMTIME st{};
    ASSERT_TRUE(FileTimeToSystemTime(&last, &st));
    ExpectSameSystemTime(st, MakeSystemTime(30828, 9, 14, 2, 48, 5, 477, 4));
    FILETIME beyond = TicksToFileTime(0x8000000000000000ULL);
    SetLastError(0);
    EXPECT_FALSE(FileTimeToSystemTime(&beyond, &st));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

    FILETIME ft{};
    // One second before tick 0, which an unsigned tick count cannot express.
    EXPECT_FALSE(UnixTimeToFileTime(-kFileTimeEpochOffsetSeconds - 1, 0, &ft));
    // The fraction must stay below one full second: 1000000000 ns here and 1000 ms in the next
    // call are refused, not carried into the seconds.
    EXPECT_FALSE(UnixTimeToFileTime(0, 1000000000, &ft));
    EXPECT_FALSE(UnixTimeToSystemTime(0, 1000, &st));
    // This is one second past the last row of the round-trip table, so 30828-01-01. Going from
    // Unix time the year limit applies, while FileTimeToSystemTime above still broke down a date
    // in that year.
    EXPECT_FALSE(UnixTimeToSystemTime(910670515200LL, 0, &st));
}

TEST(TimeConversions, UtcBreakdownMatchesTheCLibraryFarBeyond2038) {
    // Steps of an odd size walk through every time of day, weekday and leap rule.
    for (std::int64_t t = -62135596800LL; t < 253402300800LL; t += 86400LL * 97 + 3607) {
        // The range runs from 0001-01-01 up to, but not including, 10000-01-01. Each step is 97
        // days, 1 hour and 7 seconds, which makes tens of thousands of rounds; ASSERT stops at the
        // first mismatch instead of repeating it for the rest.
        struct tm ours {};
        struct tm theirs {};
        const time_t tt = static_cast<time_t>(t);
        ASSERT_TRUE(UtcTmFromSeconds(t, &ours));
        ASSERT_NE(gmtime_r(&tt, &theirs), nullptr);
        ASSERT_EQ(ours.tm_year, theirs.tm_year) << t;
        ASSERT_EQ(ours.tm_yday, theirs.tm_yday) << t;
        ASSERT_EQ(ours.tm_mon, theirs.tm_mon) << t;
        ASSERT_EQ(ours.tm_mday, theirs.tm_mday) << t;
        ASSERT_EQ(ours.tm_wday, theirs.tm_wday) << t;
        ASSERT_EQ(ours.tm_hour * 3600 + ours.tm_min * 60 + ours.tm_sec,
                  theirs.tm_hour * 3600 + theirs.tm_min * 60 + theirs.tm_sec)
            << t;
        // The reverse conversion must return exactly the starting second, including for negative
        // counts before 1970.
        ASSERT_EQ(SecondsFromUtcTm(ours), t);
    }
}

TEST(TimeConversions, CalendarFieldsCarryLikeTimegm) {
    // Month 13 is January of the next year, month 0 is December of the year before, and day 0 is
    // the last day of the previous month, 29 February in 2000.
    EXPECT_EQ(DaysFromCivil(1999, 13, 1), DaysFromCivil(2000, 1, 1));
    EXPECT_EQ(DaysFromCivil(2000, 0, 1), DaysFromCivil(1999, 12, 1));
    EXPECT_EQ(DaysFromCivil(2000, 3, 0), DaysFromCivil(2000, 2, 29));
    // The OLE epoch lies 25569 days before 1970-01-01, where day counts start here.
    EXPECT_EQ(DaysFromCivil(1899, 12, 30), -25569);
    struct tm fields {};
    // tm_year counts from 1900 and tm_mon from 0, so this is 1 January 1970 less one second. The
    // -1 that results is a real time, so callers cannot read it as a failure.
    fields.tm_year = 70;
    fields.tm_mon = 0;
    fields.tm_mday = 1;
    fields.tm_sec = -1;
    EXPECT_EQ(SecondsFromUtcTm(fields), -1);
    EXPECT_EQ(DaysInMonth(1900, 2), 28);
    EXPECT_EQ(DaysInMonth(2000, 2), 29);
    // A month outside 1 to 12 has no days and is not carried, unlike in DaysFromCivil.
    EXPECT_EQ(DaysInMonth(2000, 13), 0);
}

TEST(TimeConversions, LocalFileTimesFollowTheZoneRulesOfTheInstant) {
    ScopedTimeZone zone(kNewYorkZone);
    struct Case {
        std::int64_t utc;
        std::int64_t offset;
    };
    // 1995-07-01 10:00Z (daylight time) and 1995-01-15 12:41:29Z (standard time).
    for (const Case& c : {Case{804592800, -4 * 3600}, Case{790173689, -5 * 3600}}) {
        SCOPED_TRACE(c.utc);
        FILETIME utc{};
        // 123456700 ns is a whole number of ticks, 1234567, so the round trip loses nothing.
        ASSERT_TRUE(UnixTimeToFileTime(c.utc, 123456700, &utc));
        FILETIME local{};
        ASSERT_TRUE(FileTimeToLocalFileTime(&utc, &local));
        // The subtraction is unsigned and wraps west of UTC; the cast turns it back into a
        // negative offset, -4 * 3600 * 10^7 ticks for New York in summer.
        EXPECT_EQ(static_cast<std::int64_t>(FileTimeToTicks(local) - FileTimeToTicks(utc)),
                  c.offset * kFileTimeTicksPerSecond);
        FILETIME back{};
        // The way back has to find the offset from the local time alone. Both instants are far
        // from a change of clocks, where one local time can stand for two instants.
        ASSERT_TRUE(LocalFileTimeToFileTime(&local, &back));
        EXPECT_EQ(FileTimeToTicks(back), FileTimeToTicks(utc));
    }

    FILETIME zero = TicksToFileTime(0);
    FILETIME out{};
    SetLastError(0);
    EXPECT_FALSE(FileTimeToLocalFileTime(&zero, &out)); // west of UTC, 1601 begins before the range
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(TimeConversions, CompareFileTimeOrdersBothHalves) {
    // The earlier time has all bits set in its low half and the later one has none, so comparing
    // the low halves first would give the opposite order.
    const FILETIME low = TicksToFileTime(0x00000001FFFFFFFFULL);
    const FILETIME high = TicksToFileTime(0x0000000200000000ULL);
    EXPECT_EQ(CompareFileTime(&low, &high), -1);
    EXPECT_EQ(CompareFileTime(&high, &low), 1);
    EXPECT_EQ(CompareFileTime(&high, &high), 0);
}

TEST(TimeConversions, CurrentUtcComesFromTheInstalledSource) {
    ScopedFixedClock outer(1000);
    {
        // The inner clock hides the outer one until the block ends; its destructor must bring back
        // the outer source, not the system clock.
        ScopedFixedClock clock(795184889, 250000000);
        const UtcInstant now = CurrentUtc();
        EXPECT_EQ(now.seconds, 795184889);
        EXPECT_EQ(now.nanoseconds, 250000000);
    }
    EXPECT_EQ(CurrentUtc().seconds, 1000);
    // An empty source is the system clock, well past both.
    SetCurrentUtcSource({});
    EXPECT_GT(CurrentUtc().seconds, 1500000000);
}

TEST(TimeConversions, FormatTmRefusesUnknownConversionsAndBrokenFields) {
    struct tm fields {};
    ASSERT_TRUE(UtcTmFromSeconds(795184889, &fields));
    // Old text in the output shows that a success replaces it and a failure empties it, so a
    // caller never sees a leftover.
    std::u16string out = u"stale";
    EXPECT_TRUE(FormatTm(out, u"%Y-%m-%d", fields, u"UTC"));
    EXPECT_EQ(out, u"1995-03-14");
    // Besides the unknown %Q, a pattern may not end inside a conversion, and the width, E and -
    // forms that some C libraries accept are refused as well.
    for (const char16_t* bad : {u"%Q", u"abc%", u"%#", u"%E", u"%5d", u"%-d"}) {
        out = u"stale";
        EXPECT_FALSE(FormatTm(out, bad, fields, u"UTC"));
        EXPECT_EQ(out, u"");
    }
    // tm_mon runs from 0 to 11 and tm_wday from 0 to 6. Names are looked up by these fields, so a
    // value outside the range must fail instead of reading past the names.
    fields.tm_mon = 12;
    EXPECT_FALSE(FormatTm(out, u"%b", fields, u"UTC"));
    fields.tm_mon = 2;
    fields.tm_wday = -1;
    EXPECT_FALSE(FormatTm(out, u"%a", fields, u"UTC"));
}

// Without TZ the system's zone file is looked at again only after a while (the display asks every second);
// a TZ set or taken away is taken up at once.
TEST(TimeConversions, TheZoneIsReadAgainWhenTzChangesOrAfterAWhile) {
    using namespace std::chrono_literals;
    // Times are handed to RefreshProcessTimeZone, so the test moves through the reread interval
    // without waiting.
    const auto t0 = std::chrono::steady_clock::now() + 1h;
    ScopedTimeZone newYork(kNewYorkZone);
    EXPECT_TRUE(RefreshProcessTimeZone(t0));
    // With TZ set the call answers true again even though no time has passed; the interval does
    // not apply.
    EXPECT_TRUE(RefreshProcessTimeZone(t0));
    testsupport::ScopedEnv berlin("TZ", kBerlinZone);
    EXPECT_TRUE(RefreshProcessTimeZone(t0 + 1s));
    struct tm local {};
    // A new TZ must affect conversions too: at the Unix epoch Berlin was one hour ahead of UTC.
    ASSERT_TRUE(LocalTmFromSeconds(0, &local));
    EXPECT_EQ(local.tm_gmtoff, 3600);

    // Removes TZ for the rest of the test. The three scoped settings are undone in reverse order
    // at the end, which leads back to the value found at the start.
    testsupport::ScopedEnv system("TZ", nullptr);
    EXPECT_TRUE(RefreshProcessTimeZone(t0 + 2s));
    EXPECT_FALSE(RefreshProcessTimeZone(t0 + 3s));
    // The interval counts from the last real look, at t0 + 2s, and not from the refused one at t0
    // + 3s. One millisecond short is still too early; exactly the interval is enough.
    EXPECT_FALSE(RefreshProcessTimeZone(t0 + 2s + kTimeZoneRereadInterval - 1ms));
    EXPECT_TRUE(RefreshProcessTimeZone(t0 + 2s + kTimeZoneRereadInterval));
    EXPECT_TRUE(RefreshProcessTimeZone(t0)) << "a time before the last look";
}
