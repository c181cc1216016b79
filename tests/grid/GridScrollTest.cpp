// Scrolling: pixels move with the cells and only the uncovered band is painted; the limits of a scroll; the
// scroll bars' factor, modes and messages.
#include "platform/display/ScrollBarApi.h"
#include "platform/display/SystemMetrics.h"
#include "platform/display/WindowApi.h"
#include "tests/grid/GridEngineTestSupport.h"

#include <algorithm>

namespace gridtest {
namespace {

class ScrollTest : public EngineFixture {
protected:
    void SetUp() override {
        Init();
        host.Paint();
        grid.paintedClips.clear();
    }
};

TEST_F(ScrollTest, ScrollingDownMovesThePixelsAndPaintsOnlyTheUncoveredBand) {
    CGXStyle red;
    red.SetInteriorColor(RGB(255, 0, 0));
    grid.SetStyleRange(CGXRange(5, 1, 5, 3), &red);
    host.Paint();
    EXPECT_EQ(host.Pixel(200, 100), RGB(255, 0, 0)); // row 5 spans y 93..111
    grid.paintedClips.clear();

    EXPECT_TRUE(grid.ScrollCells(3, 2));
    EXPECT_EQ(grid.GetTopRow(), 3u);
    EXPECT_EQ(host.Pixel(200, 64), RGB(255, 0, 0)); // moved up by 36 pixels
    ASSERT_EQ(grid.paintedClips.size(), 1u);
    // The 36 pixels that came in at the bottom, and row 16's hidden part above them (from 291 - 36).
    EXPECT_EQ(grid.paintedClips[0], CRect(0, 255, 400, 300));
}

// Rows 14 to 20 of column 2 and rows 2 to 8 of column 3 merged, as the merge feature would report them.
struct TwoMergedBlocks : CGXAbstractGridMergeCellsImp {
    BOOL GetMergedCellsRowCol(CGXGridCore*, ROWCOL row, ROWCOL col, CGXRange& range, ROWCOL) override {
        for (const CGXRange& block : {CGXRange(14, 2, 20, 2), CGXRange(2, 3, 8, 3)}) {
            if (block.ContainsCell(row, col)) {
                range = block;
                return TRUE;
            }
        }
        return FALSE;
    }
};

// A merged block that crosses the edge the cells scroll away from is drawn whole, where it lies after the
// scroll: the moved pixels showed only its part in view.
TEST_F(ScrollTest, AMergedBlockAcrossTheEdgeIsRepaintedWholeAfterTheScroll) {
    grid.InstallFeature<TwoMergedBlocks>(kFeatureMergeCells);
    grid.GetParam()->m_wMergeCellsMode = 1;
    std::vector<std::string> calls;
    grid.windowCalls = &calls;
    // Down by 2 rows (36 pixels): the block of column 2 runs on below the last row shown; from its top, moved
    // up, to the grid's bottom.
    EXPECT_TRUE(grid.ScrollCells(3, 2));
    EXPECT_NE(std::find(calls.begin(), calls.end(), "invalidate 160,219,260,300"), calls.end())
        << ::testing::PrintToString(calls);
    // Up by 2 rows from top row 5: the block of column 3 began above the old top row; from the grid's top to
    // its bottom, moved down.
    grid.SetTopRow(5);
    calls.clear();
    EXPECT_TRUE(grid.ScrollCells(1, 2));
    EXPECT_NE(std::find(calls.begin(), calls.end(), "invalidate 260,0,360,129"), calls.end())
        << ::testing::PrintToString(calls);
    grid.windowCalls = nullptr;
}

// The windows the cells hold (an edit over its cell) move with the pixels.
TEST_F(ScrollTest, ChildWindowsMoveWithTheScrolledPixels) {
    CWnd child;
    child.Create(u"static", u"", WS_CHILD | WS_VISIBLE, CRect(170, 100, 250, 115), &grid, 7);
    EXPECT_TRUE(grid.ScrollCells(3, 1));
    CRect moved;
    child.GetWindowRect(&moved);
    grid.ScreenToClient(&moved);
    EXPECT_EQ(moved.top, 82);
    child.DestroyWindow();
}

TEST_F(ScrollTest, AScrollAsLongAsTheAreaRepaintsTheArea) {
    grid.SetRowHeight(1, 3, 100);
    host.Paint();
    grid.paintedClips.clear();
    EXPECT_TRUE(grid.ScrollCells(3, 3));
    ASSERT_EQ(grid.paintedClips.size(), 1u);
    EXPECT_EQ(grid.paintedClips[0], CRect(0, 21, 400, 300));
}

TEST_F(ScrollTest, ScrollsStopAtTheFirstAndTheLastUsefulRow) {
    EXPECT_FALSE(grid.ScrollCells(1, 1));
    grid.SetTopRow(3);
    EXPECT_TRUE(grid.ScrollCells(1, 5));
    EXPECT_EQ(grid.GetTopRow(), 1u);
    EXPECT_TRUE(grid.ScrollCells(3, 100));
    EXPECT_EQ(grid.GetTopRow(), 7u); // rows 7 to 21 fill 270 of the 279 pixels below the header
    EXPECT_FALSE(grid.ScrollCells(3, 1));
    // The scroll that sends its hint answers the same.
    EXPECT_FALSE(grid.ScrollCellsWithHint(3, 1));
    EXPECT_TRUE(grid.ScrollCellsWithHint(1, 1));
    EXPECT_EQ(grid.GetTopRow(), 6u);
}

// The bar's range runs one past a last row that alone fills the area; a scroll stops with that row on top.
TEST_F(ScrollTest, ALastRowTallerThanTheAreaGivesTheBarOneMorePosition) {
    grid.SetScrollBarMode(SB_VERT, 1);
    grid.SetRowHeight(21, 21, 400);
    grid.UpdateScrollbars(TRUE, FALSE);
    ROWCOL low = 0;
    ROWCOL high = 0;
    EXPECT_EQ(grid.CGXGridCore::GetScrollRange(SB_VERT, low, high), 22u);
    EXPECT_TRUE(grid.ScrollCells(3, 100));
    EXPECT_EQ(grid.GetTopRow(), 21u);
    EXPECT_FALSE(grid.ScrollCells(3, 1));
}

// An edited cell's window moves with the scrolled pixels while its top-left corner stays among those the
// scroll keeps; once the corner leaves them the window is hidden.
TEST_F(ScrollTest, AnEditedCellIsHiddenOnlyOnceItsCornerLeavesThePixelsTheScrollKeeps) {
    struct Case {
        ROWCOL top, left, row, col;
        int direction;
        ROWCOL count;
        bool hidden;
    };
    const Case cases[] = {
        {1, 1, 5, 2, 3, 4, false},  // row 5 goes up from y 93 to the area's top at 21
        {1, 1, 5, 2, 3, 5, true},   // to 3, above it
        {7, 1, 17, 2, 1, 5, false}, // row 17 goes down from 201 to 291, the area ending at 300
        {7, 1, 17, 2, 1, 6, true},  // to 309
        {1, 1, 2, 2, 4, 1, false},  // column 2 goes left from x 160 to the area's left at 60
        {1, 1, 2, 2, 4, 2, true},
    };
    for (const Case& c : cases) {
        grid.SetTopRow(c.top);
        grid.SetLeftCol(c.left);
        ASSERT_TRUE(grid.SetCurrentCell(c.row, c.col));
        spy->SetActive(TRUE);
        log.clear();
        EXPECT_TRUE(grid.ScrollCells(c.direction, c.count));
        const bool hidden = std::find(log.begin(), log.end(), "Hide") != log.end();
        EXPECT_EQ(hidden, c.hidden) << "cell " << c.row << "," << c.col << ", direction " << c.direction
                                    << " by " << c.count;
        spy->SetActive(FALSE);
    }
}

TEST_F(ScrollTest, AOneLineScrollTakesTheHiddenRowsBesideTheNewTopAlong) {
    grid.SetRowCount(60);
    grid.InstallHideCells();
    grid.HideRows(3, 6);
    grid.HideRows(20, 23);
    struct Case {
        ROWCOL top;
        int direction;
        ROWCOL newTop;
    } cases[] = {
        {8, 1, 3},   // row 7 comes into view and the hidden rows above it come along
        {7, 1, 3},   // not stopping on each hidden row in turn
        {3, 1, 2},   // then on to the row above them
        {19, 3, 20}, // row 19 goes out; the top stays on the first hidden row
        {20, 3, 25}, // row 24 goes out, past the hidden rows at once
        {25, 1, 20},
    };
    for (const Case& c : cases) {
        grid.SetTopRow(c.top);
        EXPECT_TRUE(grid.ScrollCells(c.direction, 1)) << c.top;
        EXPECT_EQ(grid.GetTopRow(), c.newTop) << "from " << c.top << " in direction " << c.direction;
    }
}

TEST_F(ScrollTest, ScrollPositionsAreScaledToTheBarsRange) {
    grid.SetScrollBarMode(SB_VERT, 1);
    grid.SetScrollRange(SB_VERT, 0, 100000);
    EXPECT_EQ(grid.ScrollFactor(SB_VERT), 4);
    grid.SetScrollPos(SB_VERT, 10);
    EXPECT_EQ(::GetScrollPos(grid.GetSafeHwnd(), SB_VERT), 2);
    EXPECT_EQ(grid.GetScrollPos(SB_VERT), 8u);
    grid.SetScrollPos(SB_VERT, 3);
    EXPECT_EQ(::GetScrollPos(grid.GetSafeHwnd(), SB_VERT), 0);
    grid.SetScrollRange(SB_VERT, 0, 32766);
    EXPECT_EQ(grid.ScrollFactor(SB_VERT), 1);
    grid.SetScrollRange(SB_VERT, 0, 32767);
    EXPECT_EQ(grid.ScrollFactor(SB_VERT), 2);
}

TEST_F(ScrollTest, AnAsNeededBarShowsOnlyWhileThereIsSomethingToScroll) {
    const auto shown = [&] { return (grid.GetStyle() & WS_VSCROLL) != 0; };
    grid.SetScrollBarMode(SB_VERT, 10);
    EXPECT_TRUE(shown());
    grid.SetRowCount(5);
    grid.UpdateScrollbars(FALSE);
    EXPECT_FALSE(shown());
    grid.SetRowCount(21);
    grid.UpdateScrollbars(FALSE);
    EXPECT_TRUE(shown());
    grid.SetScrollBarMode(SB_BOTH, 0);
    EXPECT_FALSE(shown());
}

// A bar that comes or goes changes the client area: the strip along that edge, twice a bar's width, is
// painted again at once. While the grid prints, neither bar shows.
TEST_F(ScrollTest, ABarThatComesOrGoesRepaintsTheStripAlongItsEdge) {
    const auto shown = [&] { return (grid.GetStyle() & WS_VSCROLL) != 0; };
    grid.SetScrollBarMode(SB_VERT, 10);
    ASSERT_TRUE(shown());
    grid.StoreRowCount(5);
    host.Paint();
    grid.paintedClips.clear();
    grid.UpdateScrollbars(FALSE);
    ASSERT_FALSE(shown());
    CRect client;
    grid.GetClientRect(&client);
    const CRect strip(client.right - 2 * ::GetSystemMetrics(SM_CXVSCROLL), 0, client.right, client.bottom);
    EXPECT_NE(std::find(grid.paintedClips.begin(), grid.paintedClips.end(), strip), grid.paintedClips.end());

    grid.SetScrollBarMode(SB_HORZ, 10); // nine columns of 100 pixels do not fit 400
    grid.StoreColCount(2);
    host.Paint();
    grid.paintedClips.clear();
    grid.UpdateScrollbars(FALSE);
    ASSERT_EQ(grid.GetStyle() & WS_HSCROLL, 0u);
    grid.GetClientRect(&client);
    const CRect band(0, client.bottom - 2 * ::GetSystemMetrics(SM_CYHSCROLL), client.right, client.bottom);
    EXPECT_NE(std::find(grid.paintedClips.begin(), grid.paintedClips.end(), band), grid.paintedClips.end());

    grid.StoreColCount(9);
    grid.StoreRowCount(21);
    grid.UpdateScrollbars(FALSE);
    ASSERT_TRUE(shown());
    grid.SetPrintingMode(TRUE);
    grid.UpdateScrollbars(TRUE, FALSE);
    EXPECT_FALSE(shown());
    grid.SetPrintingMode(FALSE);
    grid.UpdateScrollbars(TRUE, FALSE);
    EXPECT_TRUE(shown());
}

TEST_F(ScrollTest, AnAsNeededBarFollowsTheWindowsSize) {
    const auto shown = [&] { return (grid.GetStyle() & WS_VSCROLL) != 0; };
    const auto page = [&] {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_ALL;
        ::GetScrollInfo(grid.GetSafeHwnd(), SB_VERT, &info);
        return info.nPage;
    };
    grid.SetScrollBarMode(SB_VERT, 10);
    grid.UpdateScrollbars(FALSE);
    ASSERT_TRUE(shown());
    const UINT firstPage = page();
    EXPECT_EQ(firstPage, 15u); // rows 7, the last useful top row, to 21
    // Tall enough for all 21 rows: nothing to scroll, no bar; short again: the bar is back, its thumb as long
    // as before; shorter still: a shorter thumb.
    grid.MoveWindow(10, 10, 400, 500);
    EXPECT_FALSE(shown());
    grid.MoveWindow(10, 10, 400, 300);
    EXPECT_TRUE(shown());
    EXPECT_EQ(page(), firstPage);
    grid.MoveWindow(10, 10, 400, 150);
    EXPECT_TRUE(shown());
    EXPECT_LT(page(), firstPage);
}

TEST_F(ScrollTest, ScrollMessagesMoveTheTopRowAndThumbTrackingFollowsTheParameter) {
    grid.SetScrollBarMode(SB_VERT, 10);
    grid.SendMessage(WM_VSCROLL, SB_LINEDOWN);
    EXPECT_EQ(grid.GetTopRow(), 2u);
    grid.SendMessage(WM_VSCROLL, SB_PAGEDOWN);
    EXPECT_EQ(grid.GetTopRow(), 7u); // the last useful top row stops the page
    grid.SendMessage(WM_VSCROLL, SB_TOP);
    EXPECT_EQ(grid.GetTopRow(), 1u);
    grid.GetParam()->m_bThumbTrack = FALSE;
    grid.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 3));
    EXPECT_EQ(grid.GetTopRow(), 1u);
    grid.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 3));
    EXPECT_EQ(grid.GetTopRow(), 3u); // seven rows to scroll: factor 1

    // Rows of 18 pixels under a 21-pixel header in 300: rows 1 to 15 whole, row 16 in part.
    grid.SetRowCount(60);
    grid.SendMessage(WM_VSCROLL, SB_TOP);
    grid.SendMessage(WM_VSCROLL, SB_PAGEDOWN);
    EXPECT_EQ(grid.GetTopRow(), 16u); // the row shown in part comes on top
    grid.SendMessage(WM_VSCROLL, SB_PAGEUP);
    EXPECT_EQ(grid.GetTopRow(), 2u); // the old top row stays the last whole one
    grid.SendMessage(WM_VSCROLL, SB_BOTTOM);
    EXPECT_EQ(grid.GetTopRow(), 46u); // rows 46 to 60 whole, the last useful top row
}

// A notch scrolls the system's three lines (Shift: columns); half notches add up; frozen rows stay.
TEST_F(ScrollTest, AWheelNotchScrollsThreeLines) {
    const auto wheel = [&](int delta, UINT keys = 0) {
        grid.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(keys, static_cast<WORD>(static_cast<short>(delta))),
                         MAKELPARAM(100, 100));
    };
    wheel(-WHEEL_DELTA);
    EXPECT_EQ(grid.GetTopRow(), 4u);
    wheel(-WHEEL_DELTA / 2);
    EXPECT_EQ(grid.GetTopRow(), 4u);
    wheel(-WHEEL_DELTA / 2);
    EXPECT_EQ(grid.GetTopRow(), 7u); // and no further: the last useful top row
    wheel(WHEEL_DELTA);
    EXPECT_EQ(grid.GetTopRow(), 4u);
    wheel(2 * WHEEL_DELTA);
    EXPECT_EQ(grid.GetTopRow(), 1u);
    grid.SetColCount(20);
    wheel(-WHEEL_DELTA, MK_SHIFT);
    EXPECT_EQ(grid.GetLeftCol(), 4u);
    EXPECT_EQ(grid.GetTopRow(), 1u);
    grid.SetFrozenRows(2);
    wheel(-WHEEL_DELTA);
    EXPECT_EQ(grid.GetTopRow(), 6u); // the three rows after the frozen ones
}

// The horizontal wheel (tilted, or a touchpad swiped sideways): right is positive, the opposite of Shift with
// the wheel turned away; half notches add up apart from the vertical wheel's.
TEST_F(ScrollTest, TheHorizontalWheelScrollsColumns) {
    grid.SetColCount(20);
    const auto hwheel = [&](int delta) {
        return grid.SendMessage(WM_MOUSEHWHEEL, MAKEWPARAM(0, static_cast<WORD>(static_cast<short>(delta))),
                                MAKELPARAM(100, 100));
    };
    hwheel(WHEEL_DELTA);
    EXPECT_EQ(grid.GetLeftCol(), 4u);
    grid.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA / 2)), MAKELPARAM(100, 100));
    hwheel(WHEEL_DELTA / 2);
    EXPECT_EQ(grid.GetLeftCol(), 4u);
    EXPECT_EQ(grid.GetTopRow(), 1u);
    hwheel(WHEEL_DELTA / 2);
    EXPECT_EQ(grid.GetLeftCol(), 7u);
    hwheel(-2 * WHEEL_DELTA);
    EXPECT_EQ(grid.GetLeftCol(), 1u);
    EXPECT_EQ(grid.GetTopRow(), 1u);
}

TEST_F(ScrollTest, AutoScrollIsNotStartedWithoutItsPlugin) {
    grid.StartAutoScroll(TRUE, TRUE, FALSE);
    EXPECT_EQ(::GetCapture(), nullptr);
    MSG msg{};
    EXPECT_FALSE(::PeekMessageW(&msg, grid.GetSafeHwnd(), WM_TIMER, WM_TIMER, PM_NOREMOVE));
}

TEST_F(ScrollTest, ACellIsBroughtIntoViewWholeAndFrozenRowsNeverScroll) {
    EXPECT_TRUE(grid.ScrollCellInView(16, 1, 4)); // row 16 is cut off at the bottom
    EXPECT_EQ(grid.GetTopRow(), 2u);               // rows 2 to 16 take 270 of the 279 pixels
    EXPECT_FALSE(host.HasUpdate()) << "painted at once";
    grid.RedrawRowCol(3, 1, 3, 1, 1);
    EXPECT_FALSE(grid.ScrollCellInView(3, 1, 2)); // in view: nothing to scroll, what waits painted at once
    EXPECT_FALSE(host.HasUpdate());
    grid.SetFrozenRows(2);
    EXPECT_FALSE(grid.ScrollCellInView(1, 1));
    EXPECT_EQ(grid.GetTopRow(), 3u); // the frozen rows pushed the top row to 3; row 1 needs no scroll
}

// An active cell whose covered range (rows 5-7 of column 2) the frozen rows would cut stores its value and
// deactivates before a scroll; an inactive one, or a range the frozen rows leave whole, is left alone.
TEST_F(ScrollTest, ScrollingStopsEditingACellTheFrozenRowsWouldSplit) {
    grid.InstallFeature<CoverColumnTwo>(kFeatureCoveredCells);
    struct Case {
        ROWCOL frozen;
        BOOL active;
        BOOL modified;
        bool stops;
    };
    for (const Case c : {Case{5, TRUE, TRUE, true}, Case{6, TRUE, FALSE, true}, Case{7, TRUE, TRUE, false},
                         Case{0, TRUE, TRUE, false}, Case{5, FALSE, TRUE, false}}) {
        grid.SetFrozenRows(c.frozen);
        ASSERT_TRUE(grid.SetCurrentCell(5, 2));
        spy->SetActive(c.active);
        spy->SetModified(c.modified);
        log.clear();
        grid.SendMessage(WM_VSCROLL, SB_LINEDOWN);
        const bool stored = std::find(log.begin(), log.end(), "StoreValue") != log.end();
        EXPECT_EQ(stored, c.stops && c.modified) << c.frozen;
        EXPECT_EQ(spy->IsActive(), c.active && !c.stops) << c.frozen;
        grid.SetTopRow(c.frozen + 1);
    }
}

TEST_F(ScrollTest, TheRangeReadsBackInGridUnitsAndAThumbMovedOverHiddenRowsOnlyStays) {
    grid.SetScrollBarMode(SB_VERT, 1);
    grid.SetScrollRange(SB_VERT, 1, 100000);
    ROWCOL low = 0;
    ROWCOL high = 0;
    EXPECT_EQ(grid.CGXGridCore::GetScrollRange(SB_VERT, low, high), 100000u);
    EXPECT_EQ(low, 4u); // the bar holds 1 to 25000 at the factor 4

    grid.UpdateScrollbars(TRUE, FALSE); // the factor back at 1
    grid.InstallHideCells();
    grid.HideRows(3, 6);
    grid.SetTopRow(7);
    grid.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 3));
    EXPECT_EQ(grid.GetTopRow(), 7u);
    grid.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 2));
    EXPECT_LT(grid.GetTopRow(), 7u);
}

// A cell whose text floats from a frozen column into the scrolled ones.
class FloatingGrid : public TestGrid {
public:
    BOOL GetFloatedCellsRowCol(ROWCOL row, ROWCOL col, CGXRange& range) override {
        range = CGXRange(1, 1, 1, 4);
        return row == 1 && col == 1;
    }
};

TEST(ScrollFloatTest, AFloatedCellIsBroughtIntoViewByItsFirstScrolledColumnWhenAsked) {
    FloatingGrid grid;
    GridHost host(&grid);
    grid.Initialize();
    grid.SetRowCount(5);
    grid.SetColCount(20);
    grid.SetFrozenCols(1, 0);
    for (BOOL floatCell : {FALSE, TRUE}) {
        grid.SetLeftCol(6);
        grid.ScrollCellInView(1, 1, 1, floatCell);
        EXPECT_EQ(grid.GetLeftCol(), floatCell ? 2u : 6u);
    }
    AfxDeleteTempMaps();
}

} // namespace
} // namespace gridtest
