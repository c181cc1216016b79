// GPS week dates, the LORAN line check and the satellite channel tables.
#include "receiver/GpsWeekToDate.h"
#include "receiver/SatelliteChannelTable.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// Weeks and seconds count from midnight of Sunday 6 January 1980. Week 1042 is 7294 days on, and
// six more days make 7300, which is 1 January 2000; one second less must still give 31 December
// 1999.
TEST(GpsWeekToDate, Table) {
    struct Case {
        WORD week;
        LONG seconds;
        int year, month, day, hour, minute, second;
    } cases[] = {
        {0, 0, 1980, 1, 6, 0, 0, 0},
        {0, 86399, 1980, 1, 6, 23, 59, 59},
        {0, 86400, 1980, 1, 7, 0, 0, 0},
        {1042, 6 * 86400, 2000, 1, 1, 0, 0, 0},
        {1042, 5 * 86400 + 86399, 1999, 12, 31, 23, 59, 59},
        {1060, 1 * 86400, 2000, 5, 1, 0, 0, 0}, // after 29 February of a 400-year leap year
        {1055, 3 * 86400 + 45296, 2000, 3, 29, 12, 34, 56},
        {2190, 604799, 2022, 1, 1, 23, 59, 59},
        {2191, 0, 2022, 1, 2, 0, 0, 0},
        {2399, 2 * 86400, 2025, 12, 30, 0, 0, 0},
        {2303, 345600, 2024, 2, 29, 0, 0, 0},
        {1929, 540000, 2016, 12, 31, 6, 0, 0}, // the last day of a four-year cycle
        // The cycle's last day in 2100, which is no leap year: the 366th day is cut to the year's last.
        {6312, 6 * 86400, 2100, 12, 31, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // The results come back through BYTE and WORD pointers. They are widened to int below, so
        // a failure prints numbers instead of characters, and one array comparison shows the whole
        // date at once.
        BYTE second, minute, hour, day, month;
        WORD year;
        GpsWeekToDate(c.week, c.seconds, &second, &minute, &hour, &day, &month, &year);
        EXPECT_EQ((std::array<int, 6>{year, month, day, hour, minute, second}),
                  (std::array<int, 6>{c.year, c.month, c.day, c.hour, c.minute, c.second}))
            << "week " << c.week << " seconds " << c.seconds;
    }
}

// Blanks around the text do not count, and an empty or blank line passes. Inside it, letters
// (accented ones too) and digits pass, while a comma, a space, U+00B7 or U+0085 fails the line.
TEST(IsLoranLine, Table) {
    struct Case {
        const char16_t* line;
        BOOL loran;
    } cases[] = {
        {u"  AB12  ", TRUE}, {u"A,B", FALSE},          {u"AB CD", FALSE},    {u"", TRUE},
        {u" \t ", TRUE},     {u"\u00C9t\u00E9", TRUE}, {u"T0\u00B7", FALSE}, {u"1\u00852", FALSE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsLoranLine(CString(c.line)), c.loran) << std::u16string(c.line).size();
    }
}

TEST(SatelliteChannelTables, StartAndResetToTheTemplateRow) {
    SatelliteChannelTables tables;
    for (const SatelliteChannelTable* t : {&tables.m_satTable, &tables.m_satTableSorted,
                                           &tables.m_satTablePrevious, &tables.m_satTableShown}) {
        for (const SatelliteChannelRow& row : *t) {
            EXPECT_EQ(row, (SatelliteChannelRow{256, 0, 0, 0, 0, 0, 0}));
        }
    }
    tables.m_satTable[3].SetModeAndFlags(8, kSatFlagUsed | kSatFlagUnhealthy);
    // The mode sits in the low byte and the flags in the high byte: 0x90 shifted up by eight bits
    // plus 8 gives 0x9008.
    EXPECT_EQ(tables.m_satTable[3].state, 0x9008);
    EXPECT_EQ(tables.m_satTable[3].Mode(), 8);
    EXPECT_EQ(tables.m_satTable[3].Flags(), 0x90);
    // A second table is changed as well, because a Reset that restored only m_satTable would
    // otherwise pass.
    tables.m_satTableShown[15].elevation = -1;
    tables.Reset();
    EXPECT_EQ(tables.m_satTable[3], SatelliteChannelTables::m_emptySatRow);
    EXPECT_EQ(tables.m_satTableShown[15], SatelliteChannelTables::m_emptySatRow);
}

} // namespace
