// Moving rows and columns: where every line lands, what follows it (sizes, hidden lines, the selection, the
// current cell, covered ranges, floated runs), undo and redo, refusals, and the repaint that scrolls what
// only shifted (held against a paint of the whole grid).
#include "grid/param/CGXData.h"
#include "grid_features/CGXGridExcelLikeFrameImp.h"
#include "grid_features/CGXGridMoveRowsColsImp.h"
#include "grid_features/CGXSpanCellPool.h"
#include "platform/framework/CDocument.h"
#include "tests/grid_features/SelectionTestSupport.h"

#include <algorithm>

namespace gridtest {
namespace {

// Records the ranges whose floated cells are to be evaluated again.
struct DelayedFloats : CGXAbstractGridFloatCellsImp {
    BOOL CanControlFloatCell(CGXGridCore*, CGXControl*, ROWCOL, ROWCOL, const CGXStyle&, BOOL) override {
        return FALSE;
    }
    BOOL GetFloatedCellsRowCol(CGXGridCore*, ROWCOL, ROWCOL, CGXRange&) override { return FALSE; }
    void DelayFloatCells(CGXGridCore*, const CGXRange& range, ROWCOL) override {
        delayed.push_back(DescribeRange(range));
    }
    std::vector<std::string> delayed;
};

struct MoveTest : SelectionFixture {
    void InstallFeatures() override {
        InstallUndoRedo(&grid);
        grid.InstallCoveredCells();
        grid.InstallHideCells();
        InstallMoveRowsCols(&grid);
    }
    void SetUp() override {
        SelectionFixture::SetUp();
        LabelLines();
        host.Paint();
    }
    std::string Covered() { return DescribeRanges(grid.GetParam()->m_coveredRanges); }
    ROWCOL CurrentLine(BOOL rows) {
        ROWCOL row = 0;
        ROWCOL col = 0;
        grid.GetCurrentCell(row, col);
        return rows ? row : col;
    }
    BOOL Move(BOOL rows, ROWCOL first, ROWCOL last, ROWCOL dest, UINT flags = 2) {
        return rows ? grid.MoveRows(first, last, dest, flags) : grid.MoveCols(first, last, dest, flags);
    }
};

TEST_F(MoveTest, LinesLandWhereTheMoveSendsThemAndUndoAndRedoMoveThemAgain) {
    const std::string original = "1 2 3 4 5 6 7 8 9 10";
    struct Case {
        BOOL rows;
        ROWCOL first, last, dest;
        const char* order;
        ROWCOL current, currentAfter;
    } cases[] = {
        {TRUE, 2, 3, 6, "1 4 5 6 7 2 3 8 9 10", 5, 3},  // down: rows 4..7 close up
        {TRUE, 2, 3, 6, "1 4 5 6 7 2 3 8 9 10", 8, 8},  // a row past the moved ones stays
        {TRUE, 2, 3, 6, "1 4 5 6 7 2 3 8 9 10", 3, 7},  // a row of the block goes with it
        {TRUE, 6, 7, 2, "1 6 7 2 3 4 5 8 9 10", 5, 7},  // up: rows 2..5 make room
        {FALSE, 8, 9, 2, "1 8 9 2 3 4 5 6 7 10", 2, 4}, // columns alike
        {FALSE, 1, 1, 10, "2 3 4 5 6 7 8 9 10 1", 10, 9},
    };
    for (const Case& c : cases) {
        const std::string where = std::string(c.rows ? "rows " : "cols ") + std::to_string(c.first) + "-" +
                                  std::to_string(c.last) + " to " + std::to_string(c.dest);
        grid.SetCurrentCell(c.rows ? c.current : 5, c.rows ? 2 : c.current);
        ASSERT_TRUE(Move(c.rows, c.first, c.last, c.dest)) << where;
        EXPECT_EQ(Order(c.rows), c.order) << where;
        EXPECT_EQ(CurrentLine(c.rows), c.currentAfter) << where;
        ASSERT_TRUE(grid.Undo()) << where;
        EXPECT_EQ(Order(c.rows), original) << where;
        ASSERT_TRUE(grid.Redo()) << where;
        EXPECT_EQ(Order(c.rows), c.order) << where;
        ASSERT_TRUE(grid.Undo()) << where;
    }
}

TEST_F(MoveTest, UndoingAMoveScrollsTheLinesItPutsBackIntoView) {
    ASSERT_TRUE(grid.MoveRows(28, 29, 2));
    grid.SetTopRow(1);
    ASSERT_TRUE(grid.Undo());
    EXPECT_GT(grid.GetTopRow(), 1u);
    EXPECT_LE(grid.GetTopRow(), 28u);
    EXPECT_LE(28u, grid.GetLastVisibleRow());
}

TEST_F(MoveTest, SizesHiddenLinesAndTheSelectionGoWithTheirLines) {
    grid.SetRowHeight(2, 2, 30);
    grid.HideRows(3, 3);
    grid.SetColWidth(9, 9, 40);
    List().AddRange(new CGXRange(CGXRange().SetRows(2, 3)));
    ASSERT_TRUE(grid.MoveRows(2, 3, 6));
    EXPECT_EQ(grid.GetRowHeight(6), 30);
    EXPECT_EQ(grid.GetRowHeight(2), 18);
    EXPECT_TRUE(grid.IsRowHidden(7));
    EXPECT_FALSE(grid.IsRowHidden(3));
    EXPECT_EQ(Selection(), "rows 6-7");

    ASSERT_TRUE(grid.MoveCols(9, 9, 1));
    EXPECT_EQ(grid.GetColWidth(1), 40);
    EXPECT_EQ(grid.GetColWidth(9), 100);

    ASSERT_TRUE(grid.Undo());
    ASSERT_TRUE(grid.Undo());
    EXPECT_EQ(grid.GetRowHeight(2), 30);
    EXPECT_TRUE(grid.IsRowHidden(3));
    EXPECT_EQ(Selection(), "rows 2-3");
}

// Another view of the document moved rows: this grid replays the move's stores and display without the
// frame lock of the grid that moved them, and the frame comes back around the selection's first range.
TEST_F(MoveTest, AReplayedMoveDrawsTheSelectionFrameAroundTheFirstRange) {
    InstallExcelLikeFrame(&grid);
    List().AddRange(new CGXRange(2, 2, 3, 2));
    List().AddRange(new CGXRange(6, 4, 7, 4));
    grid.UpdateExcelLikeFrame(nullptr, FALSE, List().GetRangeAt(List().GetTailPosition()));
    grid.Invalidate(FALSE);
    host.Paint();
    ASSERT_TRUE(grid.StoreMoveRows(8, 9, 1));
    grid.UpdateMoveRows(8, 9, 1, 2, FALSE);
    EXPECT_EQ(Selection(), "cells 4,2-5,2; cells 8,4-9,4");
    EXPECT_EQ(DescribeRange(grid.m_excelLikeFrame.range), "cells 4,2-5,2");
    EXPECT_TRUE(DrawnAsPainted());
}

TEST_F(MoveTest, AMoveOntoItselfOrOutOfTheGridChangesNothing) {
    EXPECT_FALSE(grid.StoreMoveRows(4, 5, 4));
    EXPECT_FALSE(grid.MoveRows(4, 5, 4));
    EXPECT_FALSE(grid.MoveRows(0, 1, 3));  // the header row stays
    EXPECT_FALSE(grid.MoveRows(29, 30, 30)); // the block would end past row 30
    EXPECT_FALSE(grid.MoveCols(3, 2, 5));
    EXPECT_EQ(Order(TRUE), "1 2 3 4 5 6 7 8 9 10");
    EXPECT_TRUE(grid.GetParam()->GetUndoList().IsEmpty());
    // The refused moves left no step open: the next change is a step of its own.
    ASSERT_TRUE(grid.SetRowHeight(2, 2, 30));
    ASSERT_TRUE(grid.Undo());
    EXPECT_EQ(grid.GetRowHeight(2), 18);

    // Without the feature nothing moves.
    TestGrid plain;
    GridHost plainHost(&plain);
    plain.Initialize();
    plain.SetRowCount(5);
    EXPECT_FALSE(plain.MoveRows(1, 1, 3));
}

// An edit under way in the current cell is stored before the lines move; when the store fails the move is
// refused, as the edit would be lost, and nothing moves.
TEST_F(MoveTest, TheCurrentCellIsStoredBeforeAMoveAndAFailedStoreRefusesIt) {
    grid.SetCurrentCell(5, 2);
    spy->SetActive(TRUE);
    spy->SetModified(TRUE);
    spy->storeResult = FALSE;
    log.clear();
    EXPECT_FALSE(grid.MoveRows(2, 3, 6));
    EXPECT_EQ(std::count(log.begin(), log.end(), "StoreValue"), 1);
    EXPECT_EQ(Order(TRUE), "1 2 3 4 5 6 7 8 9 10");
    EXPECT_EQ(CurrentLine(TRUE), 5u);

    spy->storeResult = TRUE;
    log.clear();
    EXPECT_TRUE(grid.MoveRows(2, 3, 6));
    EXPECT_EQ(Order(TRUE), "1 4 5 6 7 2 3 8 9 10");
    const auto at = [&](const char* entry) { return std::find(log.begin(), log.end(), entry) - log.begin(); };
    ASSERT_LT(at("InitCell 3,2"), static_cast<std::ptrdiff_t>(log.size())) << "the cell moved to row 3";
    EXPECT_LT(at("StoreValue"), at("InitCell 3,2")) << "stored before the cell moved";
}

TEST_F(MoveTest, ACoveredRangeTheMoveBreaksComesBackWholeOnUndoAndTheGridIsRepaintedWhole) {
    grid.GetParam()->m_bUndoEnabled = FALSE;
    grid.SetCoveredCellsRowCol(4, 2, 5, 3);  // starts between the destination and the block
    grid.SetCoveredCellsRowCol(20, 2, 22, 2); // far from the move
    grid.GetParam()->m_bUndoEnabled = TRUE;
    std::vector<std::string> calls;
    grid.windowCalls = &calls;
    ASSERT_TRUE(grid.MoveRows(7, 8, 2));
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "invalidate 0,0,400,300"), 1);
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("scroll", 0) == 0; }),
              0);
    EXPECT_EQ(Covered(), "cells 6,2-7,3; cells 20,2-22,2");
    grid.windowCalls = nullptr;
    ASSERT_TRUE(grid.Undo());
    EXPECT_EQ(Covered(), "cells 20,2-22,2; cells 4,2-5,3");
    EXPECT_EQ(Order(TRUE), "1 2 3 4 5 6 7 8 9 10");

    // A range the move splits (rows 4..6, row 5 leaving) is whole again after undo too, as is the other
    // one it cuts through (both are covered again, so they come last).
    grid.SetCoveredCellsRowCol(4, 5, 6, 5);
    ASSERT_TRUE(grid.MoveRows(5, 5, 9));
    ASSERT_TRUE(grid.Undo());
    EXPECT_EQ(Covered(), "cells 20,2-22,2; cells 4,5-6,5; cells 4,2-5,3");
    EXPECT_EQ(Order(TRUE), "1 2 3 4 5 6 7 8 9 10");
}

TEST_F(MoveTest, FloatedRunsStayWithMovedRowsButAreEvaluatedAgainWhenColumnsMove) {
    InstallSpanCellPool();
    grid.InstallFeature<DelayedFloats>(kFeatureFloatCells);
    auto* floats = static_cast<DelayedFloats*>(grid.GetFeature(kFeatureFloatCells));
    CGXGridParam* param = grid.GetParam();
    param->m_wFloatCellsMode = 1;
    auto* pool = new CGXSpanCellPool;
    param->m_pFloatCellsSpanPool = pool; // the parameter owns it
    pool->SetSpanCellsRowCol(5, 2, 5, 4, TRUE);

    ASSERT_TRUE(grid.MoveRows(5, 5, 8, 0));
    CGXRange run(8, 3, 8, 3);
    EXPECT_TRUE(pool->GetSpanCellsRowCol(8, 3, run));
    EXPECT_EQ(run, CGXRange(8, 2, 8, 4));
    EXPECT_TRUE(floats->delayed.empty());

    ASSERT_TRUE(grid.MoveCols(6, 6, 3, 0));
    CGXRange gone(8, 3, 8, 3);
    EXPECT_FALSE(pool->GetSpanCellsRowCol(8, 3, gone));
    EXPECT_EQ(floats->delayed, std::vector<std::string>{"cols 3-10"});
    param->m_wFloatCellsMode = 0;
}

// Runs merged along rows move with their row; runs down a column go stale from the first line the move
// touches, above or below.
TEST_F(MoveTest, MergedRunsAlongMovedRowsGoWithThemAndRunsDownColumnsAreDropped) {
    InstallSpanCellPool();
    CGXGridParam* param = grid.GetParam();
    param->m_wMergeCellsMode = 1;
    auto* alongRows = new CGXSpanCellPool;
    auto* downCols = new CGXSpanCellPool;
    param->m_pMergeRowsSpanPool = alongRows; // the parameter owns them
    param->m_pMergeColsSpanPool = downCols;
    alongRows->SetSpanCellsRowCol(8, 3, 8, 5, TRUE);
    downCols->SetSpanCellsRowCol(1, 6, 2, 6, TRUE);
    downCols->SetSpanCellsRowCol(5, 2, 7, 2, TRUE);

    ASSERT_TRUE(grid.MoveRows(9, 9, 3, 0));
    CGXRange run(9, 4, 9, 4);
    EXPECT_TRUE(alongRows->GetSpanCellsRowCol(9, 4, run));
    EXPECT_EQ(run, CGXRange(9, 3, 9, 5));
    CGXRange above(1, 6, 1, 6);
    EXPECT_TRUE(downCols->GetSpanCellsRowCol(1, 6, above)) << "above the move";
    CGXRange stale(6, 2, 6, 2);
    EXPECT_FALSE(downCols->GetSpanCellsRowCol(6, 2, stale));
    param->m_wMergeCellsMode = 0;
}

// The move changes the data: the document must be saved again.
TEST_F(MoveTest, AMoveMarksTheDocumentModified) {
    CDocument document;
    grid.ConnectToDocument(&document);
    ASSERT_TRUE(grid.MoveRows(2, 3, 6));
    EXPECT_TRUE(document.IsModified());
    document.SetModifiedFlag(FALSE);
    ASSERT_TRUE(grid.MoveCols(2, 2, 5));
    EXPECT_TRUE(document.IsModified());
    grid.ConnectToDocument(nullptr);
}

// The current cell's control edits the cell at its new place at once, before any paint.
TEST_F(MoveTest, TheMovedCurrentCellsControlFollowsIt) {
    grid.SetCurrentCell(5, 2);
    log.clear();
    ASSERT_TRUE(grid.StoreMoveRows(2, 3, 6));
    grid.UpdateMoveRows(2, 3, 6, 0, FALSE);
    EXPECT_EQ(log, std::vector<std::string>{"InitCell 3,2"});
}

// A frozen row is always in view: a move that changes it repaints the grid, wherever it is scrolled.
TEST_F(MoveTest, AMoveThatChangesAFrozenRowRepaintsItThoughTheRestLiesAboveTheView) {
    CGXStyle red;
    red.SetInteriorColor(RGB(255, 0, 0));
    grid.SetStyleRange(CGXRange(1, 1, 1, 1), &red);
    grid.SetFrozenRows(2, 0);
    grid.SetTopRow(10);
    host.Paint();
    ASSERT_TRUE(grid.MoveRows(1, 1, 5, 2));
    EXPECT_EQ(Order(TRUE), "2 3 4 5 1 6 7 8 9 10");
    EXPECT_TRUE(DrawnAsPainted());
}

// A tall row moved out of view lets more rows in: the last row in view is worked out afresh.
TEST_F(MoveTest, ATallRowMovedAwayLetsMoreRowsIntoView) {
    grid.SetRowHeight(2, 2, 100);
    host.Paint();
    ASSERT_EQ(grid.GetLastVisibleRow(), 11u);
    ASSERT_TRUE(grid.MoveRows(2, 2, 20, 2));
    EXPECT_EQ(grid.GetLastVisibleRow(), 16u);
}

// The view shows rows 1-15 and columns 1-3 (400 x 300 pixels, 18-pixel rows under a 21-pixel header).
// Flags 2 (paint at once) ask for the scrolling repaint; the default 1 redraws the whole grid.
TEST_F(MoveTest, ARepaintScrollsWhatOnlyShiftedAndPaintsTheRestAsAFullPaintWould) {
    std::vector<std::string> calls;
    grid.windowCalls = &calls;

    // Rows 2-3, above the view (top row 5), go to 8: the rows in view keep their place (top row 3 now)
    // and the block comes in below row 7, moving what lies below it down by 36 pixels.
    grid.SetTopRow(5);
    host.Paint();
    calls.clear();
    ASSERT_TRUE(grid.MoveRows(2, 3, 8, 2));
    EXPECT_EQ(grid.GetTopRow(), 3u);
    ASSERT_GE(calls.size(), 2u) << ::testing::PrintToString(calls);
    EXPECT_EQ(calls[0], "scroll 0,36 in 0,111,400,300");
    EXPECT_EQ(calls[1], "invalidate 0,111,400,147");
    // The rows in view have new numbers: the row headers are repainted from the top.
    EXPECT_NE(std::find_if(calls.begin(), calls.end(),
                           [](const std::string& call) { return call.rfind("invalidate 0,21,60,", 0) == 0; }),
              calls.end())
        << ::testing::PrintToString(calls);
    EXPECT_TRUE(DrawnAsPainted());

    // In view: from the first row that changed down.
    calls.clear();
    ASSERT_TRUE(grid.MoveRows(9, 10, 5, 2));
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0], "invalidate 0,57,400,300");
    EXPECT_TRUE(DrawnAsPainted());

    // From above the view into it: all below the header row.
    calls.clear();
    ASSERT_TRUE(grid.MoveRows(1, 4, 10, 2));
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0], "invalidate 0,21,400,300");
    EXPECT_TRUE(DrawnAsPainted());

    // Columns alike, and a move below the view paints nothing but the header numbers.
    ASSERT_TRUE(grid.MoveCols(1, 1, 3, 2));
    EXPECT_TRUE(DrawnAsPainted());
    calls.clear();
    ASSERT_TRUE(grid.MoveRows(25, 26, 28, 2));
    for (const std::string& call : calls) {
        EXPECT_TRUE(call == "update" || call.rfind("invalidate 0,", 0) == 0) << call;
    }
    EXPECT_TRUE(DrawnAsPainted());
    grid.windowCalls = nullptr;
}

} // namespace
} // namespace gridtest
