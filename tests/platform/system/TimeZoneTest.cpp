// GetTimeZoneInformation from the system's zone data, with this year's transitions in rule form.

#include "SystemTestSupport.h"

using namespace system_test;

namespace {

// A yearly transition as SYSTEMTIME holds it, not a date: {3, 0, 5, 2} is the last Sunday of March
// at 02:00. The hour is the local time in force just before the change, which is why Berlin's
// return in October is at 3.
struct Rule {
    WORD month;
    WORD dayOfWeek;
    WORD week; // 5 = last
    WORD hour;
};

struct ZoneCase {
    const char* zone;
    UtcInstant at;
    DWORD state;
    // Minutes to add to local standard time to get UTC, so zones east of Greenwich are negative:
    // -60 for Berlin, 300 for New York.
    LONG bias;
    const char16_t* standardName;
    const char16_t* daylightName;
    // Added to bias while daylight time holds: Berlin's -60 + -60 = -120 is UTC+2. It is 0 for a
    // zone without daylight time.
    LONG daylightBias;
    Rule daylightDate; // month 0: none
    Rule standardDate;
};

// A year of 0 is what marks the rule form; any other would make the fields a single absolute date.
// For a zone without transitions the all-zero rule expects every field to be 0.
void ExpectRule(const SYSTEMTIME& st, const Rule& rule, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_EQ(st.wYear, 0);
    EXPECT_EQ(st.wMonth, rule.month);
    EXPECT_EQ(st.wDayOfWeek, rule.dayOfWeek);
    EXPECT_EQ(st.wDay, rule.week);
    EXPECT_EQ(st.wHour, rule.hour);
    EXPECT_EQ(st.wMinute, 0);
    EXPECT_EQ(st.wSecond, 0);
    EXPECT_EQ(st.wMilliseconds, 0);
}

} // namespace

TEST(TimeZone, InformationForSeveralZones) {
    // Berlin and Sydney appear once in each half of the year. Only the state differs between the
    // two: bias, names and rules describe the zone's whole year, so they must come out the same
    // whichever side of a transition the instant is on.
    const ZoneCase cases[] = {
        {"Europe/Berlin",
         Utc(2024, 7, 1, 12, 0, 0),
         TIME_ZONE_ID_DAYLIGHT,
         -60,
         u"CET",
         u"CEST",
         -60,
         {3, 0, 5, 2},
         {10, 0, 5, 3}},
        {"Europe/Berlin",
         Utc(2024, 1, 15, 12, 0, 0),
         TIME_ZONE_ID_STANDARD,
         -60,
         u"CET",
         u"CEST",
         -60,
         {3, 0, 5, 2},
         {10, 0, 5, 3}},
        {"America/New_York",
         Utc(2024, 1, 15, 12, 0, 0),
         TIME_ZONE_ID_STANDARD,
         300,
         u"EST",
         u"EDT",
         -60,
         {3, 0, 2, 2},
         {11, 0, 1, 2}},
        // Southern hemisphere: daylight time over the turn of the year.
        {"Australia/Sydney",
         Utc(2024, 1, 15, 12, 0, 0),
         TIME_ZONE_ID_DAYLIGHT,
         -600,
         u"AEST",
         u"AEDT",
         -60,
         {10, 0, 1, 2},
         {4, 0, 1, 3}},
        {"Australia/Sydney",
         Utc(2024, 7, 1, 12, 0, 0),
         TIME_ZONE_ID_STANDARD,
         -600,
         u"AEST",
         u"AEDT",
         -60,
         {10, 0, 1, 2},
         {4, 0, 1, 3}},
        {"UTC",
         Utc(2024, 7, 1, 12, 0, 0),
         TIME_ZONE_ID_UNKNOWN,
         0,
         u"UTC",
         u"UTC",
         0,
         {0, 0, 0, 0},
         {0, 0, 0, 0}},
        {"Asia/Kolkata",
         Utc(2024, 7, 1, 12, 0, 0),
         TIME_ZONE_ID_UNKNOWN,
         -330,
         u"IST",
         u"IST",
         0,
         {0, 0, 0, 0},
         {0, 0, 0, 0}},
        // A POSIX rule needs no zone file.
        {"EST5EDT,M3.2.0,M11.1.0",
         Utc(2024, 7, 1, 12, 0, 0),
         TIME_ZONE_ID_DAYLIGHT,
         300,
         u"EST",
         u"EDT",
         -60,
         {3, 0, 2, 2},
         {11, 0, 1, 2}},
    };
    std::string missing;
    for (const ZoneCase& c : cases) {
        SCOPED_TRACE(c.zone);
        if (!HaveZone(c.zone)) {
            // The first missing zone goes in bare and later ones after a comma, as in
            // "Europe/Berlin, Asia/Kolkata".
            missing += missing.empty() ? c.zone : std::string(", ") + c.zone;
            continue;
        }
        // Lives for one pass of the loop, so each zone is undone before the next is set.
        ScopedTimeZone zone(c.zone);
        TIME_ZONE_INFORMATION info{};
        // The instant is passed in, so this check needs no clock installed.
        EXPECT_EQ(TimeZoneInformationAt(c.at.seconds, &info), c.state);
        EXPECT_EQ(info.Bias, c.bias);
        EXPECT_EQ(info.StandardBias, 0);
        EXPECT_EQ(info.DaylightBias, c.daylightBias);
        EXPECT_EQ(std::u16string(info.StandardName), c.standardName);
        EXPECT_EQ(std::u16string(info.DaylightName), c.daylightName);
        ExpectRule(info.DaylightDate, c.daylightDate, "DaylightDate");
        ExpectRule(info.StandardDate, c.standardDate, "StandardDate");
    }
    // The other zones were checked; these are reported, not passed (Debian's tzdata has them all).
    if (!missing.empty()) {
        // Skipping comes after the loop because it leaves the test at once. A failed expectation
        // from a zone that was checked still makes the test fail.
        GTEST_SKIP() << "no zone file for " << missing;
    }
}

TEST(TimeZone, GetTimeZoneInformationReadsTheLayerClock) {
    // M3.5.0 is the last Sunday of March, at 02:00 as no time is given; M10.5.0/3 is the last
    // Sunday of October at 03:00. Being a full rule, it needs no zone file.
    ScopedTimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
    // One second before the change: 31 March 2024 is that last Sunday, and 00:59:59 UTC is
    // 01:59:59 in CET. The pointer is kept here so that the test can move the clock after
    // installing it.
    auto clock = std::make_shared<ManualClock>(Utc(2024, 3, 31, 0, 59, 59));
    ScopedSystemClock installed(clock);
    TIME_ZONE_INFORMATION info{};
    EXPECT_EQ(GetTimeZoneInformation(&info), TIME_ZONE_ID_STANDARD);
    // The transition itself: 01:00 UTC is 02:00 standard time, the first second of daylight time.
    clock->Advance(1000);
    EXPECT_EQ(GetTimeZoneInformation(&info), TIME_ZONE_ID_DAYLIGHT);
    // Bias stays the standard offset in daylight time too; the extra hour is in DaylightBias.
    EXPECT_EQ(info.Bias, -60);

    // A null pointer is refused through the return value, with the reason in the last error, which
    // is read before another call can change it.
    EXPECT_EQ(GetTimeZoneInformation(nullptr), TIME_ZONE_ID_INVALID);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}
