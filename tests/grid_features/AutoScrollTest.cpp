// Auto-scroll on a clock and a cursor the test moves: one line per step at first, the delay between steps
// shrinking with the cursor's distance beyond the cells and then the lines per step growing; what stops it
// and what does not; the held key repeated in key mode; a range or a fill dragged past the cells' edge.
#include "grid/base/CGXRangeList.h"
#include "grid_features/CGXAutoScrollPlugin.h"
#include "grid_features/CGXGridUserSelectRangeImp.h"
#include "tests/grid_features/SelectionTestSupport.h"

namespace gridtest {
namespace {

struct FakeAutoScroll : CGXAutoScrollPlugin {
    using CGXAutoScrollPlugin::CGXAutoScrollPlugin;
    DWORD Now() override { return now; }
    POINT CursorPos() override { return cursor; }
    DWORD now = 1000;
    POINT cursor{200, 150};
};

struct AutoScrollTest : EngineFixture {
    void SetUp() override {
        Init(1000, 9);
        plugin = new FakeAutoScroll(&grid);
        grid.SetAutoScrollPlugin(plugin); // the grid owns it
    }
    void Tick() { grid.SendMessage(WM_TIMER, CGXGridCore::kAutoScrollTimerId); }
    // Moves the clock just past the step delay and ticks.
    void Step() {
        plugin->now += static_cast<DWORD>(plugin->StepDelay()) + 1;
        Tick();
    }
    BOOL Stopped() const { return grid.m_autoScroll.stop; }
    void Mouse(UINT message, UINT flags, POINT point) {
        grid.SendMessage(message, flags, MAKELPARAM(point.x, point.y));
    }
    // The pressed button moved 30 pixels below the 300-pixel grid and held there for two steps.
    void DragBelowTheGrid() {
        plugin->cursor = POINT{210, 330};
        Mouse(WM_MOUSEMOVE, MK_LBUTTON, plugin->cursor);
        Tick();
        Step();
        Step();
    }
    FakeAutoScroll* plugin = nullptr;
};

TEST_F(AutoScrollTest, TheDelayShrinksWithTheCursorsDistanceThenTheSpeedGrows) {
    plugin->cursor = POINT{200, 330}; // 30 pixels below the 300-pixel grid
    grid.StartAutoScroll(FALSE, TRUE, FALSE);
    Tick(); // takes the request and steps at once
    EXPECT_EQ(grid.GetTopRow(), 2u);
    EXPECT_EQ(plugin->StepDelay(), 77); // 80 - 30 / 5 / 2
    EXPECT_EQ(plugin->Speed(), 1);

    plugin->now += 50; // within the delay: no step
    Tick();
    EXPECT_EQ(grid.GetTopRow(), 2u);

    std::vector<int> delays;
    while (plugin->Speed() == 1) {
        Step();
        delays.push_back(plugin->StepDelay());
    }
    ASSERT_EQ(delays.size(), 26u);
    EXPECT_EQ(delays.front(), 74);
    EXPECT_EQ(delays[delays.size() - 2], 2);
    EXPECT_EQ(delays.back(), 0); // would have gone below 0: the speed grows instead
    EXPECT_EQ(plugin->Speed(), 3);
    EXPECT_EQ(grid.GetTopRow(), 28u); // one row per step so far
    Step();
    EXPECT_EQ(plugin->Speed(), 5);
    for (int i = 0; i < 40; ++i) {
        Step();
    }
    EXPECT_EQ(plugin->Speed(), 80);
    const ROWCOL top = grid.GetTopRow();
    Step();
    EXPECT_EQ(grid.GetTopRow(), top + 8); // speed / 10 rows a step

    // The cursor coming closer slows it down again; level with the cells nothing scrolls.
    plugin->cursor.y = 310;
    Step();
    EXPECT_EQ(plugin->StepDelay(), 80);
    EXPECT_EQ(plugin->Speed(), 1);
    plugin->cursor.y = 150;
    const ROWCOL still = grid.GetTopRow();
    Step();
    EXPECT_EQ(grid.GetTopRow(), still);
    EXPECT_FALSE(Stopped());
}

// The first step does not wait for the timer: a tick is posted at once.
TEST_F(AutoScrollTest, StartingPostsTheFirstTick) {
    grid.StartAutoScroll(FALSE, TRUE, FALSE);
    MSG msg{};
    ASSERT_TRUE(::PeekMessageW(&msg, grid.GetSafeHwnd(), WM_TIMER, WM_TIMER, PM_REMOVE));
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>(CGXGridCore::kAutoScrollTimerId));
    grid.SendMessage(WM_CANCELMODE);
}

// The cells that scroll start below the frozen rows and right of the frozen columns: a cursor over those
// (or over the headers) lies beyond the cells and scrolls back towards them; past either side, columns scroll.
TEST_F(AutoScrollTest, EachSideOfTheScrollingCellsScrollsItsOwnWay) {
    grid.SetColCount(30);
    struct Case {
        const char* what;
        ROWCOL frozenRows, frozenCols;
        POINT cursor;
        ROWCOL top, left; // after one step from row 10, column 10
    } cases[] = {
        {"above, over the column headers", 0, 0, POINT{200, 10}, 9, 10},
        {"above, over a frozen row", 2, 0, POINT{200, 45}, 9, 10},
        {"below", 0, 0, POINT{200, 330}, 11, 10},
        {"left, over the row headers", 0, 0, POINT{30, 150}, 10, 9},
        {"left, over a frozen column", 0, 1, POINT{120, 150}, 10, 9},
        {"right", 0, 0, POINT{430, 150}, 10, 11},
        {"level with the cells", 2, 1, POINT{200, 150}, 10, 10},
    };
    for (const Case& c : cases) {
        grid.SetFrozenRows(c.frozenRows, 0);
        grid.SetFrozenCols(c.frozenCols, 0);
        grid.SetTopRow(10);
        grid.SetLeftCol(10);
        plugin->cursor = c.cursor;
        grid.StartAutoScroll(FALSE, TRUE, TRUE);
        Tick();
        EXPECT_EQ(grid.GetTopRow(), c.top) << c.what;
        EXPECT_EQ(grid.GetLeftCol(), c.left) << c.what;
        grid.SendMessage(WM_CANCELMODE);
    }
}

// Only the auto-scroll timer drives it; stopping kills that timer.
TEST_F(AutoScrollTest, OnlyItsOwnTimerStepsItAndStoppingKillsTheTimer) {
    plugin->cursor = POINT{200, 330};
    grid.StartAutoScroll(FALSE, TRUE, FALSE);
    grid.SendMessage(WM_TIMER, CGXGridCore::kAutoScrollTimerId + 1);
    EXPECT_EQ(grid.GetTopRow(), 1u);
    EXPECT_TRUE(grid.m_autoScroll.start); // still waiting for its own first tick
    Tick();
    EXPECT_EQ(grid.GetTopRow(), 2u);
    Mouse(WM_LBUTTONUP, 0, plugin->cursor);
    EXPECT_TRUE(Stopped());
    EXPECT_FALSE(::KillTimer(grid.GetSafeHwnd(), CGXGridCore::kAutoScrollTimerId)); // none left to kill
}

TEST_F(AutoScrollTest, ReleasesOtherKeysCancelModeAndLostFocusStopItTheHeldKeyDoesNot) {
    struct Case {
        const char* what;
        UINT message;
        WPARAM wParam;
        BOOL focusChanging;
        BOOL stops;
    } cases[] = {
        {"the held key", WM_KEYDOWN, VK_DOWN, FALSE, FALSE},
        {"Esc", WM_KEYDOWN, VK_ESCAPE, FALSE, TRUE},
        {"another key", WM_KEYDOWN, 'A', FALSE, TRUE},
        {"the key released", WM_KEYUP, VK_DOWN, FALSE, TRUE},
        {"the button released", WM_LBUTTONUP, 0, FALSE, TRUE},
        {"the middle button released", WM_MBUTTONUP, 0, FALSE, TRUE},
        {"the right button released", WM_RBUTTONUP, 0, FALSE, TRUE},
        {"cancel mode", WM_CANCELMODE, 0, FALSE, TRUE},
        {"the focus lost", WM_KILLFOCUS, 0, FALSE, TRUE},
        {"the grid moving the focus", WM_KILLFOCUS, 0, TRUE, FALSE},
    };
    for (const Case& c : cases) {
        grid.StartAutoScroll(FALSE, TRUE, FALSE, -1, TRUE, VK_DOWN, 0x50);
        Tick();
        grid.SetFocusChangeInProgress(c.focusChanging);
        grid.SendMessage(c.message, c.wParam, 0);
        grid.SetFocusChangeInProgress(FALSE);
        EXPECT_EQ(Stopped(), c.stops) << c.what;
        grid.SendMessage(WM_CANCELMODE);
    }
}

TEST_F(AutoScrollTest, KeyModeRepeatsTheHeldKeyOnceTheDelayFellBelowForty) {
    grid.SetCurrentCell(5, 2);
    grid.StartAutoScroll(FALSE, TRUE, FALSE, -1, TRUE, VK_DOWN, 0x50);
    Tick();
    for (int i = 0; i < 10; ++i) {
        Step();
    }
    ROWCOL row = 0;
    ROWCOL col = 0;
    grid.GetCurrentCell(row, col);
    EXPECT_EQ(row, 5u); // the delay went 80, 76, ... 40: no key yet
    for (int i = 0; i < 4; ++i) {
        Step();
    }
    grid.GetCurrentCell(row, col);
    EXPECT_EQ(row, 9u);
    EXPECT_FALSE(Stopped());
}

TEST_F(AutoScrollTest, ARangeDraggedPastTheCellsScrollsAlongTheLinesItSelects) {
    InstallUserSelectRange(&grid);
    grid.SetColCount(20);
    // The press on a cell scrolls both ways, on a header only along its line, in a frozen line not at all.
    struct Case {
        const char* what;
        POINT press;
        ROWCOL frozenRows;
        BOOL vertical, horizontal;
    } cases[] = {
        {"a cell", POINT{210, 48}, 0, TRUE, TRUE},
        {"a column header", POINT{210, 10}, 0, FALSE, TRUE},
        {"a row header", POINT{30, 48}, 0, TRUE, FALSE},
        {"a cell in a frozen row", POINT{210, 30}, 2, FALSE, TRUE},
    };
    for (const Case& c : cases) {
        grid.SetFrozenRows(c.frozenRows, 0);
        Mouse(WM_LBUTTONDOWN, MK_LBUTTON, c.press);
        EXPECT_TRUE(grid.m_autoScroll.start && !Stopped()) << c.what;
        EXPECT_EQ(grid.m_autoScroll.vertical, c.vertical) << c.what;
        EXPECT_EQ(grid.m_autoScroll.horizontal, c.horizontal) << c.what;
        Mouse(WM_LBUTTONUP, 0, c.press);
        EXPECT_TRUE(Stopped()) << c.what;
    }
    grid.SetFrozenRows(0, 0);
    grid.SetTopRow(1); // unfrozen, the rows let go lie above the top row

    // B2 dragged to below the grid: each step brings a row in, and the range reaches it.
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON, POINT{210, 48});
    DragBelowTheGrid();
    EXPECT_EQ(grid.GetTopRow(), 4u);
    const CGXRangeList& selection = grid.GetParam()->m_selectedRanges;
    ASSERT_FALSE(selection.IsEmpty());
    const CGXRange& range = *selection.GetRangeAt(selection.GetTailPosition());
    EXPECT_EQ(range.top, 2u);
    EXPECT_EQ(range.left, 2u);
    EXPECT_EQ(range.bottom, grid.GetLastVisibleRow());
    EXPECT_GT(range.bottom, 16u); // more than the first screen's rows
    Mouse(WM_LBUTTONUP, 0, plugin->cursor);
    EXPECT_TRUE(Stopped());
    const ROWCOL top = grid.GetTopRow();
    Step();
    EXPECT_EQ(grid.GetTopRow(), top);
}

// Between steps a cursor that moved within the cells reaches the dragging feature at the next tick.
TEST_F(AutoScrollTest, BetweenStepsAMovedCursorReachesTheDrag) {
    InstallUserSelectRange(&grid);
    plugin->cursor = POINT{210, 48};
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON, plugin->cursor);
    Tick(); // the first step: level with the cells, nothing scrolls
    plugin->cursor = POINT{210, 120}; // over row 6
    plugin->now += 10;
    Tick();
    EXPECT_EQ(grid.GetTopRow(), 1u);
    const CGXRangeList& selection = grid.GetParam()->m_selectedRanges;
    ASSERT_FALSE(selection.IsEmpty());
    EXPECT_EQ(DescribeRange(*selection.GetRangeAt(selection.GetTailPosition())), "cells 2,2-6,2");
    Mouse(WM_LBUTTONUP, 0, plugin->cursor);
}

TEST_F(AutoScrollTest, AFillHandleDraggedPastTheCellsScrollsAndFillsTheRowsThatCameIn) {
    InstallExcelLikeFill(&grid);
    grid.GetParam()->m_bExcelLikeFrame = TRUE;
    grid.GetParam()->m_wExcelLikeFillFlags = 1;
    grid.SetValueRange(CGXRange(2, 2, 2, 2), u"x");
    grid.SetValueRange(CGXRange(3, 2, 3, 2), u"y");
    host.Paint();
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON, POINT{210, 48});
    Mouse(WM_MOUSEMOVE, MK_LBUTTON, POINT{210, 66});
    Mouse(WM_LBUTTONUP, 0, POINT{210, 66});
    const CRect corner = grid.CalcCellRect(3, 2);
    const POINT handle{corner.right - 2, corner.bottom - 2};
    ASSERT_EQ(grid.HitTest(handle), kHitFillHandle);
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON, handle);
    EXPECT_FALSE(Stopped()); // the release before stopped it; the press on the handle starts it again
    EXPECT_TRUE(grid.m_autoScroll.vertical && grid.m_autoScroll.horizontal);
    DragBelowTheGrid();
    EXPECT_EQ(grid.GetTopRow(), 4u);
    const auto& fill = *static_cast<CGXGridExcelLikeFillImp*>(grid.GetFeature(kFeatureExcelLikeFill));
    const ROWCOL last = fill.GetTarget().bottom;
    EXPECT_EQ(DescribeRange(fill.GetTarget()), "cells 2,2-" + std::to_string(last) + ",2");
    EXPECT_GT(last, 16u); // more than the first screen's rows
    Mouse(WM_LBUTTONUP, 0, plugin->cursor);
    EXPECT_TRUE(Stopped());
    const auto value = [&](ROWCOL row) { return CommandSpy::Narrow(grid.GetValueRowCol(row, 2)); };
    EXPECT_EQ(value(last - 1), last % 2 ? "x" : "y");
    EXPECT_EQ(value(last), last % 2 ? "y" : "x");
    EXPECT_EQ(value(last + 1), "");
    // The outline went with each scroll, leaving no trace in the pixels that moved.
    host.Paint();
    const std::vector<std::uint32_t> drawn = WindowPixels(grid);
    grid.Invalidate(FALSE);
    host.Paint();
    EXPECT_TRUE(drawn == WindowPixels(grid));
}

TEST_F(AutoScrollTest, WithTheOptionOffAPressStartsNoAutoScroll) {
    InstallUserSelectRange(&grid);
    EXPECT_TRUE(grid.m_bAutoScrollOnDrag); // installing the plug-in turned it on
    grid.m_bAutoScrollOnDrag = FALSE;
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON, POINT{210, 48});
    EXPECT_FALSE(grid.m_autoScroll.start);
    Mouse(WM_LBUTTONUP, 0, POINT{210, 48});
}

TEST_F(AutoScrollTest, AHeldScrollBarArrowGoesOnScrollingUntilTheBarEnds) {
    grid.SendMessage(WM_VSCROLL, SB_LINEDOWN);
    EXPECT_EQ(grid.GetTopRow(), 2u);
    EXPECT_EQ(grid.m_autoScroll.direction, 3);
    grid.SendMessage(WM_VSCROLL, SB_LINEDOWN); // the bar's own repeat: the same auto-scroll goes on
    EXPECT_EQ(grid.GetTopRow(), 3u);
    Tick();
    for (int i = 0; i < 30; ++i) {
        Step();
    }
    EXPECT_EQ(grid.GetTopRow(), 3u); // the delay falls by 1 a step from 80
    for (int i = 0; i < 20; ++i) {
        Step();
    }
    EXPECT_GT(grid.GetTopRow(), 3u); // once the delay fell below 40
    grid.SendMessage(WM_VSCROLL, SB_ENDSCROLL);
    Tick();
    const ROWCOL top = grid.GetTopRow();
    Step();
    EXPECT_EQ(grid.GetTopRow(), top);
}

TEST_F(AutoScrollTest, AHeldArrowKeyRepeatsThroughTheTimerOnlyWithTheOptionOn) {
    grid.SetCurrentCell(5, 2);
    grid.SendMessage(WM_KEYDOWN, VK_DOWN, MAKELPARAM(1, 0x50));
    EXPECT_FALSE(grid.m_autoScroll.keyMode); // off by default
    grid.m_bKeyAutoRepeat = TRUE;
    grid.SendMessage(WM_KEYDOWN, VK_DOWN, MAKELPARAM(1, 0x50));
    EXPECT_TRUE(grid.m_autoScroll.keyMode);
    EXPECT_EQ(grid.m_autoScroll.virtKey, static_cast<UINT>(VK_DOWN));
    EXPECT_EQ(grid.m_autoScroll.keyData, 0x50u);
    Tick();
    for (int i = 0; i < 14; ++i) {
        Step();
    }
    ROWCOL row = 0;
    ROWCOL col = 0;
    grid.GetCurrentCell(row, col);
    EXPECT_GT(row, 7u); // the key came again from the timer
    grid.SendMessage(WM_KEYUP, VK_DOWN, 0);
    EXPECT_TRUE(Stopped());
}

} // namespace
} // namespace gridtest
