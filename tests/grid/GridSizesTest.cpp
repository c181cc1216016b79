// Row heights and column widths, rectangles, hit testing and zoom at the fixed test metrics.
#include "grid/base/GridResourceIds.h"
#include "grid/param/CGXProperties.h"
#include "grid/runtime/CGXLongOperation.h"
#include "tests/grid/GridEngineTestSupport.h"

namespace gridtest {
namespace {


class SizesTest : public EngineFixture {};

TEST_F(SizesTest, SizesAreStoredInThousandthsOfTheFontUnits) {
    Init();
    EXPECT_EQ(grid.GetRowHeight(0), 21); // 1400 / 66
    EXPECT_EQ(grid.GetColWidth(0), 60);  // 6000 / 100
    EXPECT_EQ(grid.GetRowHeight(1), 18); // 1200 / 66
    EXPECT_EQ(grid.GetColWidth(1), 100);

    grid.StoreRowHeight(2, 18);
    EXPECT_EQ(grid.GetParam()->m_rowHeights[2], 1188);
    EXPECT_EQ(grid.GetRowHeight(2), 18);
    grid.StoreRowHeight(3, 17);
    EXPECT_EQ(grid.GetParam()->m_rowHeights[3], 1122);
    EXPECT_EQ(grid.GetRowHeight(3), 17);

    grid.StoreRowHeight(3, -1);
    LONG stored = 0;
    EXPECT_FALSE(grid.GetParam()->m_rowHeights.Lookup(3, stored));
    EXPECT_EQ(grid.GetRowHeight(3), 18);

    EXPECT_FALSE(grid.StoreDefaultRowHeight(0));
    EXPECT_FALSE(grid.SetRowHeight(5, 4, 30));
    EXPECT_TRUE(grid.SetColWidth(2, 3, 40));
    EXPECT_EQ(grid.GetColWidth(3), 40);
    EXPECT_TRUE(grid.SetColWidth(5, 0, 50)); // no last column: the first alone
    EXPECT_EQ(grid.GetColWidth(5), 50);
    EXPECT_EQ(grid.GetColWidth(6), 100);
}

TEST_F(SizesTest, RectanglesAndPointsFollowTheVisibleCells) {
    Init();
    EXPECT_EQ(grid.CalcCellRect(0, 0), CRect(0, 0, 60, 21));
    EXPECT_EQ(grid.CalcCellRect(2, 1), CRect(60, 39, 160, 57));
    EXPECT_EQ(grid.ComputeCellRangeRect(3, 2, 1, 1), CRect(60, 21, 260, 75));

    grid.SetTopRow(3);
    EXPECT_EQ(grid.CalcCellRect(1, 1), CRect(0, 0, 0, 0)); // scrolled out
    EXPECT_EQ(grid.CalcCellRect(3, 1).top, 21);

    struct Case {
        int x, y;
        ROWCOL visibleRow, visibleCol;
    } cases[] = {{0, 0, 0, 0}, {59, 20, 0, 0}, {60, 21, 1, 1}, {159, 38, 1, 1}, {160, 39, 2, 2}};
    for (const Case& c : cases) {
        EXPECT_EQ(grid.CalcClientRowFromPt(POINT{c.x, c.y}), c.visibleRow) << c.x << "," << c.y;
        EXPECT_EQ(grid.CalcClientColFromPt(POINT{c.x, c.y}), c.visibleCol) << c.x << "," << c.y;
    }
    // Left of or above the window: no cell, and row and column 0.
    for (const POINT outside : {POINT{-1, 30}, POINT{100, -1}}) {
        ROWCOL row = 9;
        ROWCOL col = 9;
        EXPECT_FALSE(grid.CalcClientRowColFromPt(outside, row, col)) << outside.x << "," << outside.y;
        EXPECT_EQ(row, 0u) << outside.x << "," << outside.y;
        EXPECT_EQ(col, 0u) << outside.x << "," << outside.y;
    }
    grid.SetColCount(2);
    EXPECT_EQ(grid.CalcClientColFromPt(POINT{300, 5}), kGridNoRowCol); // right of the last column

    // The bottom-right corner of a rectangle: its row and column, and whether it lies past the last ones.
    BOOL pastLast = FALSE;
    EXPECT_EQ(grid.CalcRightColFromRectEx(CRect(0, 0, 300, 50), pastLast), 2u);
    EXPECT_TRUE(pastLast);
    EXPECT_EQ(grid.CalcBottomRowFromRectEx(CRect(0, 0, 300, 50), pastLast), 4u); // row 4 at top row 3
    EXPECT_FALSE(pastLast);
    ROWCOL bottom = 0;
    ROWCOL right = 0;
    grid.CalcBottomRightFromRect(CRect(0, 0, 150, 50), bottom, right);
    EXPECT_EQ(bottom, 4u);
    EXPECT_EQ(right, 1u);
}

// Row 2's columns 1-2 merged; the text of (2, 2) floats on to column 4, that of (3, 2) to column 3.
struct MergeRowTwo : CGXAbstractGridMergeCellsImp {
    void ExpandRangeToMergedCells(CGXGridCore*, CGXRange& range) override {
        if (CGXRange overlap; overlap.IntersectRanges(range, CGXRange(2, 1, 2, 2))) {
            range.UnionRanges(CGXRange(range), CGXRange(2, 1, 2, 2));
        }
    }
};
struct FloatRowTwo : CGXAbstractGridFloatCellsImp {
    void ExpandRangeToFloatedCells(CGXGridCore*, CGXRange& range) override {
        for (const CGXRange& run : {CGXRange(2, 2, 2, 4), CGXRange(3, 2, 3, 3)}) {
            if (CGXRange overlap;
                overlap.IntersectRanges(range, CGXRange(run.top, run.left, run.top, run.left))) {
                range.UnionRanges(CGXRange(range), run);
            }
        }
    }
};

TEST_F(SizesTest, ASpannedRectangleTakesInMergedThenFloatedThenCoveredCells) {
    Init();
    grid.InstallFeature<MergeRowTwo>(kFeatureMergeCells);
    grid.InstallFeature<FloatRowTwo>(kFeatureFloatCells);
    grid.InstallFeature<CoverColumnTwo>(kFeatureCoveredCells);
    // Rows 2, 3: y 39..57, 57..75; columns 1-4: x 60..460.
    EXPECT_EQ(grid.CalcCellRectSpanned(3, 2), CRect(160, 57, 360, 75));
    EXPECT_EQ(grid.CalcCellRectSpanned(3, 3), CRect(260, 57, 360, 75));
    EXPECT_EQ(grid.CalcCellRectSpanned(2, 1), CRect(60, 39, 460, 57)) << "the merge brings in the float";
    EXPECT_EQ(grid.CalcCellRectSpanned(5, 2), CRect(160, 93, 260, 147));

    // A change to the floated cell redraws all its text reaches over.
    std::vector<std::string> calls;
    grid.windowCalls = &calls;
    grid.RedrawRowCol(2, 2, 2, 2, 1, FALSE);
    grid.windowCalls = nullptr;
    EXPECT_EQ(calls, std::vector<std::string>{"invalidate 60,39,460,57"});
}

// A cursor loaded from the resources is an object of its own, destroyed once another one shows.
TEST_F(SizesTest, ALoadedCursorIsDestroyedOnceTheNextOneShows) {
    Init();
    grid.SetGridCursor(IDC_GRID_SPLITTER, IDC_ARROW);
    const HCURSOR splitter = ::GetCursor();
    ASSERT_NE(splitter, ::LoadCursorW(nullptr, IDC_ARROW)) << "the grid's splitter cursor resource is there";
    grid.SetGridCursor(IDC_GRID_SPLITTER, IDC_ARROW);
    EXPECT_EQ(::GetCursor(), splitter) << "the same cursor again is not loaded again";
    grid.SetGridCursor(IDC_GRID_SIZE_COLUMN, IDC_SIZEWE);
    EXPECT_NE(::GetCursor(), splitter);
    EXPECT_FALSE(::DestroyCursor(splitter)) << "already destroyed";
}

// Notes the progress shown as each size is stored, and the floated cells sent for re-evaluation.
class SizeProgressGrid : public TestGrid {
public:
    BOOL StoreRowHeight(ROWCOL row, int height) override {
        percents.push_back(GetLongOperationState().percent);
        return TestGrid::StoreRowHeight(row, height);
    }
    BOOL StoreColWidth(ROWCOL col, int width) override {
        percents.push_back(GetLongOperationState().percent);
        return TestGrid::StoreColWidth(col, width);
    }
    std::vector<int> percents;
};
struct DelayedFloats : CGXAbstractGridFloatCellsImp {
    void DelayFloatCells(CGXGridCore*, const CGXRange& range, ROWCOL) override { delayed.push_back(range); }
    std::vector<CGXRange> delayed;
};

TEST(SizeProgressTest, EachLineAdvancesTheProgressAndWidthsReevaluateTheFloatsOneColumnOn) {
    SizeProgressGrid grid;
    GridHost host(&grid);
    grid.Initialize();
    grid.SetRowCount(9);
    grid.SetColCount(9);
    grid.InstallFeature<DelayedFloats>(kFeatureFloatCells);
    auto* floats = static_cast<DelayedFloats*>(grid.GetFeature(kFeatureFloatCells));
    for (const bool rows : {true, false}) {
        grid.percents.clear();
        floats->delayed.clear();
        ASSERT_TRUE(rows ? grid.SetRowHeight(2, 5, 30) : grid.SetColWidth(2, 5, 30));
        ASSERT_EQ(grid.percents.size(), 4u);
        EXPECT_EQ(std::vector<int>(grid.percents.begin() + 1, grid.percents.end()),
                  (std::vector<int>{25, 50, 75}));
        ASSERT_FALSE(floats->delayed.empty());
        // Text floats to the right: a width change reaches the column after the last one too.
        EXPECT_EQ(floats->delayed.front(), rows ? CGXRange().SetRows(2, 5) : CGXRange().SetCols(2, 6));
    }
    AfxDeleteTempMaps();
}

TEST_F(SizesTest, HitTestClassifiesEdgesCellsAndHeaders) {
    Init();
    // Column 2's right edge is at x 260, row 1's bottom at y 39.
    struct Case {
        int x, y;
        WORD colFlags;
        int code;
        ROWCOL row, col;
    } cases[] = {
        {257, 10, 178, kHitColEdge, 0, 2}, // 3 px left of the edge, in the header row
        {255, 10, 178, kHitHeader, 0, 2},  // 5 px left
        {257, 30, 178, kHitCell, 1, 2},    // only header rows size columns by default
        {257, 30, 178 | 4, kHitColEdge, 1, 2},
        {255, 30, 178 | 4, kHitCell, 1, 2},
        {162, 10, 178, kHitColEdge, 0, 1}, // just right of column 2's left edge: column 1
        {257, 10, 178 | 8, kHitColEdge, 0, 2},
        {57, 10, 178 | 8, kHitHeader, 0, 0},  // the header's own edge cannot be dragged
        {30, 36, 178, kHitRowEdge, 1, 0},     // row 1's bottom edge in the header column
        {-5, 10, 178, kHitNothing, 0, 0},
    };
    for (const Case& c : cases) {
        grid.GetParam()->m_wColResizeFlags = c.colFlags;
        ROWCOL row = 99;
        ROWCOL col = 99;
        const int code = grid.HitTest(POINT{c.x, c.y}, &row, &col);
        EXPECT_EQ(code, c.code) << c.x << "," << c.y << " flags " << c.colFlags;
        if (code != kHitNothing) {
            EXPECT_EQ(row, c.row) << c.x << "," << c.y;
            EXPECT_EQ(col, c.col) << c.x << "," << c.y;
        }
    }
    ROWCOL row = 0;
    grid.SetRowCount(3);
    EXPECT_EQ(grid.HitTest(POINT{100, 290}, &row), kHitNothing);
    EXPECT_EQ(row, 4u); // far below the last row: the row count + 1
    // Just past the last row (bottom at y 75) or column (right at x 260, of 2), within half the tolerance
    // in which an edge counts, the point still names it.
    grid.SetColCount(2);
    struct Past {
        int x, y;
        ROWCOL row, col;
    } past[] = {{100, 79, 3, 1}, {100, 80, 4, 1}, {264, 30, 1, 2}, {265, 30, 1, 3}};
    for (const Past& p : past) {
        ROWCOL col = 0;
        EXPECT_EQ(grid.HitTest(POINT{p.x, p.y}, &row, &col), kHitNothing);
        EXPECT_EQ(row, p.row) << p.x << "," << p.y;
        EXPECT_EQ(col, p.col) << p.x << "," << p.y;
    }
}

TEST_F(SizesTest, AnEdgeBesideAHiddenColumnNamesItOrTheNearestVisible) {
    grid.InstallFeature<HideFourth>(kFeatureHideCells);
    Init();
    EXPECT_EQ(grid.GetColWidth(4), 0);
    EXPECT_EQ(grid.GetRowHeight(4), 0);
    // Column 5 starts where column 4 would: 60 + 3 * 100.
    ROWCOL row = 0;
    ROWCOL col = 0;
    EXPECT_EQ(grid.HitTest(POINT{363, 10}, &row, &col), kHitHiddenCol);
    EXPECT_EQ(col, 4u);
    EXPECT_EQ(grid.HitTest(POINT{361, 10}, &row, &col), kHitColEdge);
    EXPECT_EQ(col, 3u);
    // With every column to the left hidden, the edge is the header column's; with that one hidden too, the
    // walk stops at column 0 rather than going past it.
    for (ROWCOL hidden = 1; hidden <= 3; ++hidden) {
        grid.StoreColWidth(hidden, 0);
    }
    EXPECT_EQ(grid.HitTest(POINT{61, 10}, &row, &col), kHitColEdge);
    EXPECT_EQ(col, 0u);
    grid.StoreColWidth(0, 0);
    EXPECT_EQ(grid.HitTest(POINT{1, 10}, &row, &col), kHitColEdge);
    EXPECT_EQ(col, 0u);
}

// A header shows its selecting cursor only where whole rows (columns) can be selected and the row (column)
// is not part of a selection that can be dragged instead.
TEST_F(SizesTest, HeaderCursorsFollowTheSelectionAndDragFlags) {
    Init();
    const POINT colHeader{210, 10}; // row 0, column 2
    const POINT rowHeader{30, 66};  // row 3, column 0
    CGXGridParam* param = grid.GetParam();
    struct Case {
        WORD selectionFlags;
        BOOL dragging;
        UINT colCursor, rowCursor;
    } cases[] = {
        {255, FALSE, IDC_GRID_SELECT_COLUMN, IDC_GRID_SELECT_ROW},
        {1, FALSE, 0, IDC_GRID_SELECT_ROW},
        {2, FALSE, IDC_GRID_SELECT_COLUMN, 0},
        {255, TRUE, 0, 0}, // column 2 and row 3 are selected
    };
    for (const Case& c : cases) {
        param->SetSelectionFlags(c.selectionFlags);
        param->m_bDragCols = param->m_bDragRows = c.dragging;
        param->m_selectedRanges.DeleteAll();
        param->m_selectedRanges.AddTail(new CGXRange(CGXRange().SetCols(2, 2)));
        param->m_selectedRanges.AddTail(new CGXRange(CGXRange().SetRows(3, 3)));
        EXPECT_EQ(grid.CursorIdAt(colHeader), c.colCursor) << c.selectionFlags << " " << c.dragging;
        EXPECT_EQ(grid.CursorIdAt(rowHeader), c.rowCursor) << c.selectionFlags << " " << c.dragging;
    }
    param->m_selectedRanges.DeleteAll();
}

TEST_F(SizesTest, ScrollableRowsNeverExceedTheRoomLeftByTheFrozenOnes) {
    Init();
    grid.StoreRowHeight(5, 1000);
    EXPECT_EQ(grid.GetRowHeight(5), 300 - 21);
    grid.m_bLimitRowHeight = FALSE;
    EXPECT_EQ(grid.GetRowHeight(5), 1000);
}

// 279 pixels below the header hold 15 rows of 18 and a part of the 16th.
TEST_F(SizesTest, TheLastVisibleRowFollowsTheTopRow) {
    Init(40, 9);
    EXPECT_EQ(grid.GetLastVisibleRow(), 16u);
    grid.SetTopRow(5);
    EXPECT_EQ(grid.GetLastVisibleRow(), 20u);
    grid.SetRowHeight(6, 6, 36);
    EXPECT_EQ(grid.GetLastVisibleRow(), 19u);
}

// Changed sizes show at once unless updates are locked.
TEST_F(SizesTest, ChangedSizesRedrawUnlessUpdatesAreLocked) {
    Init();
    host.Paint();
    grid.SetRowHeight(2, 2, 30);
    EXPECT_TRUE(host.HasUpdate());
    host.Validate();
    grid.GetParam()->m_bLockUpdate = TRUE;
    grid.SetColWidth(3, 3, 30);
    EXPECT_FALSE(host.HasUpdate());
    grid.GetParam()->m_bLockUpdate = FALSE;
}

// Measures with its real font, not the test metrics.
class RealMetricsGrid : public TestGrid {
public:
    void GetFontMetrics(CDC* dc, int& charWidth, int& lineHeight) override {
        CGXGridWnd::GetFontMetrics(dc, charWidth, lineHeight);
    }
};

// The font is measured again at the new zoom: rows, sized in font units, grow with it.
TEST(ZoomTest, AZoomMeasuresTheFontAgain) {
    RealMetricsGrid grid;
    GridHost host(&grid);
    grid.Initialize();
    grid.SetRowCount(5);
    grid.SetColCount(3);
    grid.SetZoom(100);
    grid.UpdateFontMetrics();
    const int before = grid.GetRowHeight(1);
    grid.SetZoom(200);
    EXPECT_GT(grid.GetRowHeight(1), before * 3 / 2);
    AfxDeleteTempMaps();
}

TEST_F(SizesTest, ZoomRedrawsOnlyWhenItChanges) {
    Init();
    host.Paint();
    grid.SetZoom(100);
    EXPECT_FALSE(host.HasUpdate());
    grid.SetZoom(150);
    EXPECT_EQ(grid.GetZoom(), 150);
    EXPECT_EQ(grid.GetParam()->GetProperties()->percentSetting, 150u);
    EXPECT_TRUE(host.HasUpdate());
    grid.SetPrintingMode(TRUE);
    EXPECT_EQ(grid.GetZoom(), 100);
    grid.SetPrintingMode(FALSE);
}

// With the fill option on, the fill handle is the frame's bottom-right corner: less than 5 pixels from it
// both across and down; further up or left the frame's edge is the selection frame.
TEST_F(SizesTest, TheFillHandleIsTheFramesBottomRightCornerOnly) {
    Init();
    grid.GetParam()->m_bExcelLikeFrame = TRUE;
    grid.GetParam()->m_wExcelLikeFillFlags = 1;
    grid.GetParam()->m_selectedRanges.AddRange(new CGXRange(2, 2, 3, 3));
    const CRect corner = grid.CalcCellRect(3, 3);
    const struct {
        int fromRight, fromBottom, code;
    } cases[] = {{1, 1, kHitFillHandle},     {4, 4, kHitFillHandle},      {5, 1, kHitSelectionFrame},
                 {1, 5, kHitSelectionFrame}, {20, 1, kHitSelectionFrame}, {1, 20, kHitSelectionFrame}};
    for (const auto& c : cases) {
        ROWCOL row = 0, col = 0;
        EXPECT_EQ(grid.HitTest(POINT{corner.right - c.fromRight, corner.bottom - c.fromBottom}, &row, &col),
                  c.code)
            << c.fromRight << "," << c.fromBottom;
    }
    grid.GetParam()->m_wExcelLikeFillFlags = 0;
    ROWCOL row = 0, col = 0;
    EXPECT_EQ(grid.HitTest(POINT{corner.right - 1, corner.bottom - 1}, &row, &col), kHitSelectionFrame);
}

// A sum with a limit stops at the first line that starts beyond it: a sum that reaches the limit exactly
// takes one line more.
TEST_F(SizesTest, ALimitedSumStopsOnceItHasGonePastTheLimit) {
    Init();
    for (ROWCOL line = 1; line <= 5; ++line) {
        grid.StoreRowHeight(line, 20);
        grid.StoreColWidth(line, 20);
    }
    const struct { int limit, sum; } cases[] = {{0, 100}, {39, 40}, {40, 60}, {41, 60}, {500, 100}};
    for (const auto& c : cases) {
        EXPECT_EQ(grid.CalcSumOfRowHeights(1, 5, c.limit), c.sum) << c.limit;
        EXPECT_EQ(grid.CalcSumOfColWidths(1, 5, c.limit), c.sum) << c.limit;
    }
}

} // namespace
} // namespace gridtest
