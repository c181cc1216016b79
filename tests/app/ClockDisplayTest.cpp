/*
 * Checks the clock window's text and colour functions against fixed expected values. Each test
 * hands in every input, including time, correction, zone state and lock flags, so no receiver or
 * real clock is involved. GPS times are built by one helper at a fixed location, which the
 * sidereal results depend on, and tests that show local time first pin the process time zone.
 * Larger tests run a table of cases through one loop.
 */
#include "app/ClockDisplay.h"

#include "AppTestSupport.h"
#include "app/GpsTime.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

using apptest::Utc;

namespace {

// A tick time with a given fixed correction. trunc(x + 0.5) rounds negative sums toward zero, so a negative
// correction needs an epoch offset one lower.
CGpsTime At(CTime time, LONG correctionMs = 0) {
    CGpsTime t;
    // The longitude sets local sidereal time: 117 degrees west is 117 / 15 = 7.8 h, so LMST reads
    // 7 h 48 min behind GMST (10:53:50.54 against 18:41:50.54).
    t.SetLocation(32.0, -117.0);
    // For -20 the offset passed is -21, and trunc(-21 + 0.5) = trunc(-20.5) = -20; 499 passes
    // unchanged, since trunc(499.5) = 499.
    t.SetEpochOffset(correctionMs < 0 ? correctionMs - 1 : correctionMs);
    t.SetTime(time);
    return t;
}

// POSIX zone rule: eight hours behind UTC, with daylight time from the second Sunday in March to
// the first Sunday in November.
const char* const kPacific = "PST8PDT,M3.2.0,M11.1.0";

} // namespace

TEST(ClockDisplay, NameTables) {
    EXPECT_EQ(GetMonthName(1), u"Jan");
    EXPECT_EQ(GetMonthName(12), u"Dec");
    // Both tables count from 1, so 0 and one past the end must give the fallback text.
    EXPECT_EQ(GetMonthName(0), u"Illegal month");
    EXPECT_EQ(GetMonthName(13), u"Illegal month");
    EXPECT_EQ(GetDayName(1), u"Sunday");
    EXPECT_EQ(GetDayName(7), u"Saturday");
    EXPECT_EQ(GetDayName(0), u"Illegal day");
    EXPECT_EQ(GetDayName(8), u"Illegal day");
}

TEST(ClockDisplay, BigClockInEachMode) {
    testsupport::ScopedTimeZone tz(kPacific);
    // One second later than the GPS time used below, so a mode that reads the wrong clock shows
    // up.
    const CTime pc = Utc(2000, 1, 1, 12, 0, 1);
    struct Case {
        int mode;
        LONG correction;
        // 64 bits wide because one row's offset, 12345678901 ms, does not fit in 32.
        LONGLONG offsetMs;
        const char16_t* text;
    } cases[] = {
        {kDisplayUtc, 0, 0, u"12:00:00.000"},
        {kDisplayUtc, 499, 0, u"12:00:00.499"},
        // A negative correction shows the previous second.
        {kDisplayUtc, -20, 0, u"11:59:59.980"},
        {kDisplayUtc, 999, 0, u"11:59:59.999"},
        {kDisplayPc, 0, 0, u"04:00:01.123"},
        {kDisplayLmst, 0, 0, u"10:53:50.54"},
        {kDisplayGmst, 0, 0, u"18:41:50.54"},
        {kDisplayMjd, 0, 0, u"51544.50000"},
        {kDisplayPcMinusUtc, 0, -1234, u"-1.234"},
        {kDisplayPcMinusUtc, 0, 5, u"0.005"},
        {kDisplayPcMinusUtc, 0, 12345678901LL, u"12345678.901"},
        {6, 0, 0, u""},
    };
    for (const Case& c : cases) {
        const CGpsTime gps = At(Utc(2000, 1, 1, 12), c.correction);
        EXPECT_EQ(FormatBigClockText(c.mode, gps, pc, 123, c.offsetMs), c.text) << "mode " << c.mode;
    }
}

TEST(ClockDisplay, UtcInformationBlock) {
    struct Case {
        CTime time;
        LONG correction;
        // The GPS - UTC line appears for 18 and 25 but not for 0 or -1. A leap of 1 announces +1
        // second, 2 announces -1, and 0 and 3 add no line.
        int gpsUtc, leap;
        const char16_t* text;
    } cases[] = {
        {Utc(2024, 3, 10, 2, 30, 15), -20, 18, 2,
         u"UTC Day #070  02:30:14.980\r\nSunday, 10 Mar 2024\r\nGPS Week = 2305\r\nUTC = GPS - 18 seconds\r\n"
         u"-1 leap second is pending"},
        {Utc(2024, 3, 10, 2, 30, 15), 5, 0, 1,
         u"UTC Day #070  02:30:15.005\r\nSunday, 10 Mar 2024\r\nGPS Week = 2305\r\n+1 leap second is "
         u"pending"},
        // The first second of a year with a negative correction: the time is a second earlier, the day not.
        {Utc(2000, 1, 1), -1, -1, 0,
         u"UTC Day #001  23:59:59.999\r\nSaturday, 01 Jan 2000\r\nGPS Week = 1042"},
        {Utc(2040, 2, 29, 23, 59, 59), 0, 25, 3,
         u"UTC Day #060  23:59:59.000\r\nWednesday, 29 Feb 2040\r\nGPS Week = 3138\r\nUTC = GPS - 25 "
         u"seconds"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatUtcInfoText(At(c.time, c.correction), c.gpsUtc, c.leap), c.text);
    }
}

TEST(ClockDisplay, PcTimeWithTheZoneName) {
    testsupport::ScopedTimeZone tz(kPacific);
    const CTime winter = Utc(2024, 1, 15, 20, 5, 9);
    EXPECT_EQ(FormatPcTimeText(winter, 7, 1, u"PST", u"PDT"), u"12:05:09.007\r\nPST");
    // The hour follows the pinned zone's rule for the date, while the name follows the state
    // argument: 1 picks the first name, 2 the second.
    EXPECT_EQ(FormatPcTimeText(Utc(2024, 7, 15, 20, 5, 9), 7, 2, u"PST", u"PDT"), u"13:05:09.007\r\nPDT");
    // Standard or daylight time shows the name as given, even empty; only an unknown state falls back.
    EXPECT_EQ(FormatPcTimeText(winter, 7, 1, u"", u"PDT"), u"12:05:09.007\r\n");
    EXPECT_EQ(FormatPcTimeText(winter, 7, 0, u"", u""), u"12:05:09.007\r\nUnknown Time Zone");
    EXPECT_EQ(FormatPcTimeText(winter, 7, 0, u"UTC", u""), u"12:05:09.007\r\nUTC");
}

TEST(ClockDisplay, SiderealBlock) {
    EXPECT_EQ(FormatSiderealText(At(Utc(2000, 1, 1, 12))), u"10:53:50.54\r\n18:41:50.54\r\n51544.50000");
    EXPECT_EQ(FormatSiderealText(At(Utc(2024, 3, 10, 2, 30, 15))),
              u"05:55:18.62\r\n13:43:18.62\r\n60379.10434");
}

TEST(ClockDisplay, PositionColumns) {
    // Each argument is one row, split at tabs. The fourth column keeps the rest of its row, tab
    // included (h and i), and a short row leaves empty cells but keeps the line breaks, so rows
    // stay aligned.
    const PositionColumns c = SplitPositionColumns(u"a\tb\tc\td", u"e\tf\tg\th\ti", u"j\tk");
    EXPECT_EQ(c.latitude, u"a\ne\nj");
    EXPECT_EQ(c.longitude, u"b\nf\nk");
    EXPECT_EQ(c.altitudeGps, u"c\ng\n");
    EXPECT_EQ(c.altitudeMsl, u"d\nh\ti\n");
}

TEST(ClockDisplay, ClockColour) {
    struct Case {
        BOOL outOfLock, tick, decoderTicks;
        int ppsInterface;
        bool useDefault;
        COLORREF colour;
        BOOL stale = FALSE;
    } cases[] = {
        {TRUE, TRUE, TRUE, 1, false, RGB(255, 0, 0)},
        {FALSE, TRUE, TRUE, 1, false, RGB(0, 0, 128)},
        {FALSE, TRUE, FALSE, 1, true, 0},
        {FALSE, FALSE, FALSE, 1, false, RGB(255, 0, 0)},
        {FALSE, FALSE, TRUE, 0, false, RGB(0, 0, 128)},
        // A stale time (none since) is grey, whatever else holds.
        {TRUE, TRUE, TRUE, 1, false, RGB(128, 128, 128), TRUE},
        {FALSE, TRUE, FALSE, 1, false, RGB(128, 128, 128), TRUE},
    };
    for (const Case& c : cases) {
        const ClockColour colour =
            ChooseClockColour(c.outOfLock, c.tick, c.decoderTicks, c.ppsInterface, c.stale);
        EXPECT_EQ(colour.useDefault, c.useDefault);
        // With the default colour in use, the colour field is not compared; the 0 in that row is
        // only a filler.
        if (!c.useDefault) {
            EXPECT_EQ(colour.colour, c.colour);
        }
    }
}

TEST(ClockDisplay, TimeZoneBias) {
    EXPECT_EQ(TimeZoneBiasMinutes(1, 480, 0, -60), 480);
    EXPECT_EQ(TimeZoneBiasMinutes(2, 480, 0, -60), 420);
    // State 0 uses the base bias alone: the standard bias of 5 is not added, which would give 485.
    // State 2 above adds the daylight bias, 480 - 60 = 420.
    EXPECT_EQ(TimeZoneBiasMinutes(0, 480, 5, -60), 480);
}
