// The channel rows' refresh: trends, the rows that are shown and their order, the cells written only where
// they changed, the captions of the bars, and the mask of shown GPS satellites.
#include "app/SatsGridRefresh.h"
#include "dialogs/CSatsDataGrid.h"
#include "grid/base/GridResourceIds.h"
#include "grid/param/CGXGridParam.h"
#include "grid/style/CGXStyle.h"
#include "grid/style/CGXUserAttribute.h"
#include "receiver/ReceiverState.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/GridTestHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Counts the store calls before passing them on, so a test can tell a cell that was skipped from
// one that was rewritten with the same value.
class RefreshCountingGrid : public CSatsDataGrid {
public:
    BOOL StoreStyleRowCol(ROWCOL row, ROWCOL col, const CGXStyle* style, int mode, int kind) override {
        ++stores;
        return CSatsDataGrid::StoreStyleRowCol(row, col, style, mode, kind);
    }
    int stores = 0;
};

// The flags sit above the low eight bits of the state, so this is a row with the used flag set and
// a low byte of zero.
constexpr int kUsed = kSatFlagUsed << 8;

// A used Oncore channel.
SatelliteChannelRow Sat(int prn, int elevation, int azimuth, int signal, int trend = 0, int state = kUsed) {
    return SatelliteChannelRow{prn, elevation, azimuth, signal, 1, state, trend};
}

class SatsGridRefreshTest : public ::testing::Test {
protected:
    // Each slot starts as the empty row, so only the satellites a test puts in can be shown. The
    // parameter object is set before the window is created, and the styles are initialized after
    // both.
    SatsGridRefreshTest() {
        grid.SetParam(new CGXGridParam, TRUE);
        grid.Create(u"CGXGridWnd", u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 520, 420), &host, 7);
        grid.InitializeFromStyle();
        tables.m_satTable.fill(SatelliteChannelTables::m_emptySatRow);
    }
    // The window is destroyed here, while the grid and its parent host still exist; the members
    // themselves go only after this body.
    ~SatsGridRefreshTest() override { grid.DestroyWindow(); }

    // The counter is cleared first, so it covers this one run. A new refresh object is made for
    // each call, so what one refresh remembers for the next has to live outside it, as the sorted
    // table and the grid's cells do.
    SatsGridRefreshResult Refresh(int interfaceMode = kModeMotorolaBinary) {
        grid.stores = 0;
        return SatsGridRefresh(tables, &grid, interfaceMode).Run();
    }
    // Satellite rows begin at grid row 2, so Column(2, 3) reads rows 2, 3 and 4 of column 2.
    std::vector<CString> Column(ROWCOL col, ROWCOL rows) {
        std::vector<CString> values;
        for (ROWCOL row = 2; row < 2 + rows; ++row) {
            values.push_back(grid.GetValueRowCol(row, col));
        }
        return values;
    }
    // The bar's caption is a user attribute of the style in column 6, apart from the cell's value,
    // which holds the signal number.
    CString Caption(ROWCOL row) {
        return grid.LookupStyleRowCol(row, 6).GetUserAttribute(IDS_GRID_UA_PROGRESS_CAPTION).GetValue();
    }

    apptest::GridTestHost host;
    RefreshCountingGrid grid;
    SatelliteChannelTables tables;
};

TEST_F(SatsGridRefreshTest, RowsFollowTheSortMode) {
    struct Case {
        int mode;
        std::vector<CString> elevations;
    };
    // Elevations 10, 45, 30 at azimuths 300, 20, 150 and PRNs 7, 3, 5.
    const Case cases[] = {
        {0, {u"45", u"30", u"10"}}, // PRN 3, 5, 7
        {1, {u"45", u"30", u"10"}},
        {2, {u"45", u"30", u"10"}}, // azimuth 20, 150, 300
        {3, {u"10", u"45", u"30"}}, // signal 30, 20, 10
        {4, {u"10", u"45", u"30"}}, // the table's order
    };
    for (const Case& c : cases) {
        // The sort mode is a global that outlives the test, so the later tests that check the rows
        // of several satellites set it themselves.
        g_satelliteSortMode = c.mode;
        tables.m_satTable[0] = Sat(7, 10, 300, 30);
        tables.m_satTable[1] = Sat(3, 45, 20, 20);
        tables.m_satTable[2] = Sat(5, 30, 150, 10);
        Refresh();
        EXPECT_EQ(Column(2, 3), c.elevations) << "mode " << c.mode;
    }
    // The table still holds the last case's three satellites. Column 4 shows the azimuths
    // themselves, which must rise from 20 to 300.
    g_satelliteSortMode = 2;
    Refresh();
    EXPECT_EQ(Column(4, 3), (std::vector<CString>{u"20", u"150", u"300"}));
}

TEST_F(SatsGridRefreshTest, SecondIdenticalRefreshWritesNothing) {
    tables.m_satTable[0] = Sat(12, 40, 90, 35);
    tables.m_satTable[1] = Sat(15, 20, 200, 30);
    const SatsGridRefreshResult first = Refresh();
    EXPECT_GT(grid.stores, 0);
    EXPECT_TRUE(first.skyPlotChanged);
    const SatsGridRefreshResult second = Refresh();
    EXPECT_EQ(grid.stores, 0);
    EXPECT_FALSE(second.skyPlotChanged);
    // A satellite's bit is its PRN less one: PRN 12 sets bit 11 and PRN 15 sets bit 14, which
    // gives 0x4800. The mask is complete even when no cell was written.
    EXPECT_EQ(second.shownMask, (1u << 11) | (1u << 14));
    // The update lock must be off once the refresh has returned.
    EXPECT_FALSE(grid.GetParam()->m_bLockUpdate);
}

TEST_F(SatsGridRefreshTest, TrendComesFromTheElevationChange) {
    tables.m_satTable[0] = Sat(9, 30, 100, 30);
    Refresh();
    EXPECT_EQ(grid.GetValueRowCol(2, 3), CString(u""));
    tables.m_satTable[0] = Sat(9, 31, 100, 30);
    Refresh();
    // Sat() passes a trend of 0, so the 1 was worked out by the refresh from the step from 30 to
    // 31 and kept in the sorted table.
    EXPECT_EQ(tables.m_satTableSorted[0].trend, 1);
    EXPECT_EQ(grid.GetValueRowCol(2, 3), CString(TCHAR(0xAD)));
    // Level: the trend stays as it was.
    tables.m_satTable[0] = Sat(9, 31, 100, 30);
    Refresh();
    // The incoming row again had a trend of 0, so this arrow can only have been carried over from
    // the refresh before.
    EXPECT_EQ(grid.GetValueRowCol(2, 3), CString(TCHAR(0xAD)));
    tables.m_satTable[0] = Sat(9, 29, 100, 30);
    Refresh();
    EXPECT_EQ(grid.GetValueRowCol(2, 3), CString(TCHAR(0xAF)));
    // From elevation 0 no direction can be told: the arrow goes.
    tables.m_satTable[0] = Sat(9, 0, 100, 30);
    // This run is needed to make 0 the remembered elevation; without it the 5 would be compared
    // with 29 and count as a fall.
    Refresh();
    tables.m_satTable[0] = Sat(9, 5, 100, 30);
    Refresh();
    EXPECT_EQ(tables.m_satTableSorted[0].trend, 0);
    EXPECT_EQ(grid.GetValueRowCol(2, 3), CString(u""));
}

TEST_F(SatsGridRefreshTest, UnusedChannelIsNotShownAndItsRowIsEmptied) {
    tables.m_satTable[0] = Sat(4, 50, 10, 33);
    Refresh();
    EXPECT_EQ(grid.GetValueRowCol(2, 1), CString(u"4"));
    tables.m_satTable[0] = Sat(4, 50, 10, 33, 0, 0); // flags 0x00: not used for the fix
    const SatsGridRefreshResult result = Refresh();
    // The refresh changes its input as well: the signal of an unused channel is set to 0 in the
    // table itself.
    EXPECT_EQ(tables.m_satTable[0].signal, 0);
    EXPECT_EQ(Column(1, 1), std::vector<CString>{u""});
    EXPECT_EQ(grid.GetValueRowCol(2, 5), CString(u""));
    EXPECT_EQ(result.shownMask, 0u);
    // No satellite is left to draw, but the sky plot has to be redrawn to remove the one that was
    // there.
    EXPECT_TRUE(result.skyPlotChanged);
}

TEST_F(SatsGridRefreshTest, OutOfRangeValuesLeaveTheOldCells) {
    tables.m_satTable[0] = Sat(6, 40, 90, 30);
    Refresh();
    // Elevation 91 and azimuth 360 lie one past the ranges 0 to 90 and 0 to 359. The signal of 45
    // is refused in this mode too, so both the number and the bar keep 30.
    tables.m_satTable[0] = Sat(6, 91, 360, 45);
    Refresh();
    EXPECT_EQ(grid.GetValueRowCol(2, 2), CString(u"40"));
    EXPECT_EQ(grid.GetValueRowCol(2, 4), CString(u"90"));
    EXPECT_EQ(grid.GetValueRowCol(2, 5), CString(u"30"));
    EXPECT_EQ(grid.GetValueRowCol(2, 6), CString(u"30"));
}

TEST_F(SatsGridRefreshTest, SatelliteCaptionsByInterfaceMode) {
    struct Case {
        int prn;
        int flags;
        int mode;
        const char16_t* caption;
    };
    // The same PRN or flag bit can read differently by mode. PRN 185 is QZSS in NMEA mode but has
    // no caption in UBX mode. Bit 0x01 is a parity error in Motorola mode but marks a used
    // satellite in UBX mode, so PRN 12 with only 0x80 reads "GPS, Not Used" there.
    const Case cases[] = {
        {195, 0x80, kModeMotorolaBinary, u"QZSS"},
        {195, 0x01, kModeUbloxUbx, u"QZSS"},
        {185, 0x80, kModeGenericNmea, u"QZSS"},
        {185, 0x01, kModeUbloxUbx, u""},
        {185, 0x00, kModeUbloxNmea, u"Not Used"},
        {12, 0x80, kModeUbloxNmea, u"GPS"},
        {12, 0x80, kModeUbloxUbx, u"GPS, Not Used"},
        {12, 0x80 | 0x40 | 0x01, kModeMotorolaBinary, u"GPS, Momentum Alert, Parity Error"},
        {12, 0x80, 5, u""},
        {70, 0x11, kModeUbloxUbx, u"GLONASS, Unhealthy"},
        {140, 0x80, kModeMotorolaBinary, u"SBAS"},
        {211, 0x80, kModeMotorolaBinary, u"Galileo"},
        {33, 0x80, kModeMotorolaBinary, u"BeiDou"},
        {163, 0x01, kModeUbloxUbx, u"BeiDou"},
        {173, 0x80, kModeGenericNmea, u"IMES"},
        {255, 0x01, kModeUbloxUbx, u"GLONASS"},
        {250, 0x80, kModeMotorolaBinary, u""},
        {12, 0x80 | 0x10 | 0x08, kModeMotorolaBinary, u"GPS, Unhealthy, SA"},
    };
    for (const Case& c : cases) {
        SatelliteChannelRow row = Sat(c.prn, 10, 10, 30);
        // This replaces the used flag that Sat() put in, so the cases with flags 0x00 really are
        // unused.
        row.SetModeAndFlags(8, c.flags);
        EXPECT_EQ(SatsGridRefresh::SatelliteText(row, c.mode), CString(c.caption)) << c.prn << " in mode " << c.mode;
    }
    // The channel states: each list's last named mode, and the first past it.
    struct State {
        int channelMode;
        int flags;
        int mode;
        const char16_t* caption;
    };
    // Each mode has its own list of states: 8 is "Available" in Motorola mode but already past the
    // end in UBX mode. The unhealthy flag 0x10 wins over the state's own name.
    const State states[] = {
        {0, 0x00, kModeMotorolaBinary, u"Code Search"}, {8, 0x00, kModeMotorolaBinary, u"Available"},
        {9, 0x00, kModeMotorolaBinary, u"Not Locked"},  {2, 0x10, kModeUbloxUbx, u"Unhealthy"},
        {4, 0x00, kModeUbloxUbx, u"Code Lock"},         {7, 0x00, kModeUbloxUbx, u""},
        {8, 0x00, kModeUbloxUbx, u"Unknown Mode"},
    };
    for (const State& c : states) {
        SatelliteChannelRow idle = Sat(3, 10, 10, 0, 0, 0);
        idle.SetModeAndFlags(c.channelMode, c.flags);
        EXPECT_EQ(SatsGridRefresh::ChannelStateText(idle, c.mode), CString(c.caption))
            << "state " << c.channelMode << " in mode " << c.mode;
    }
}

TEST_F(SatsGridRefreshTest, CaptionReachesTheBarAndOnlyGpsSatellitesTheMask) {
    g_interfaceMode = kModeGenericNmea;
    tables.m_satTable[0] = Sat(65, 20, 30, 25); // GLONASS
    tables.m_satTable[1] = Sat(1, 60, 30, 38);
    tables.m_satTable[2] = Sat(32, 5, 30, 12);
    g_satelliteSortMode = 4;
    const SatsGridRefreshResult result = Refresh(kModeGenericNmea);
    EXPECT_EQ(grid.GetValueRowCol(2, 1), CString(u"65"));
    EXPECT_EQ(Caption(2), CString(u"GLONASS"));
    EXPECT_EQ(Caption(3), CString(u"GPS"));
    // PRN 1 gives bit 0 and PRN 32 gives bit 31, the two ends of the mask. PRN 65 is shown in the
    // grid but adds no bit.
    EXPECT_EQ(result.shownMask, 0x80000001u);
    // The right border of the bar cell depends on whether the row is filled: row 3 holds a
    // satellite, while row 6 lies below the three filled rows.
    EXPECT_EQ(grid.LookupStyleRowCol(3, 6).GetBorders(kBorderRight).GetStyle(), 1u);
    EXPECT_EQ(grid.LookupStyleRowCol(6, 6).GetBorders(kBorderRight).GetStyle(), 5u);
}

// In u-blox UBX mode flag 0x01 marks a used satellite and every shown row gets the bar; ids from 256 on are
// shown as well (without their id).
TEST_F(SatsGridRefreshTest, UbloxRowsAreUsedByTheirOwnFlag) {
    g_satelliteSortMode = 4;
    tables.m_satTable[0] = Sat(12, 40, 90, 30, 0, 0x01 << 8);
    tables.m_satTable[1] = Sat(12, 40, 90, 30, 0, kUsed); // 0x80 alone is no u-blox "used"
    tables.m_satTable[2] = Sat(300, 20, 100, 25, 0, 0x01 << 8);
    const SatsGridRefreshResult result = Refresh(kModeUbloxUbx);
    EXPECT_EQ(tables.m_satTable[1].signal, 0);
    // The rejected second channel leaves no gap: the third one moves up to grid row 3, right below
    // the first.
    EXPECT_EQ(Column(5, 2), (std::vector<CString>{u"30", u"25"}));
    EXPECT_EQ(Column(6, 2), (std::vector<CString>{u"30", u"25"}));
    EXPECT_EQ(Caption(2), CString(u"GPS"));
    EXPECT_EQ(Column(2, 2), (std::vector<CString>{u"40", u"20"}));
    EXPECT_EQ(grid.GetValueRowCol(3, 1), CString(u""));
    // PRN 300 is shown but adds nothing to the mask, so only bit 11 for PRN 12 is set.
    EXPECT_EQ(result.shownMask, 1u << 11);
}

} // namespace
