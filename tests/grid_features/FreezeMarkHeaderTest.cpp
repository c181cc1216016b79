// Freezing the selected columns or rows (moved to the front, frozen, moved back when unfrozen, each one undo
// step) and marking the current cell's headers (and the header of the column being resized), redrawn as the
// current cell moves.
#include "grid/param/CGXProperties.h"
#include "grid_features/CGXGridFreezeMenuHelperImp.h"
#include "grid_features/CGXGridMarkEditHeaderImp.h"
#include "grid_features/CGXGridUserDragSelectRangeImp.h"
#include "grid_features/CGXGridUserResizeCellsImp.h"
#include "tests/grid_features/SelectionTestSupport.h"

#include <algorithm>

namespace gridtest {
namespace {

struct FreezeTest : SelectionFixture {
    void InstallFeatures() override {
        InstallUndoRedo(&grid);
        InstallUserDragSelectRange(&grid); // range selection and moving
        InstallFreezeMenuHelper(&grid);
    }
    void SetUp() override {
        SelectionFixture::SetUp();
        grid.GetParam()->m_bExcelLikeFrame = FALSE;
        LabelLines();
        host.Paint();
    }
    void Select(std::initializer_list<CGXRange> ranges) {
        List().DeleteAll();
        for (const CGXRange& range : ranges) {
            List().AddRange(new CGXRange(range));
        }
    }
};

TEST_F(FreezeTest, FrozenColumnsComeToTheFrontAndGoBackWhenUnfrozenEachOneUndoStep) {
    const std::string original = "1 2 3 4 5 6 7 8 9 10";
    Select({CGXRange().SetCols(5, 6)});
    ASSERT_TRUE(grid.CanFreezeCols());
    EXPECT_FALSE(grid.CanUnfreezeCols());
    ASSERT_TRUE(grid.FreezeCols());
    EXPECT_EQ(Order(FALSE), "5 6 1 2 3 4 7 8 9 10");
    EXPECT_EQ(grid.GetFrozenCols(), 2u);
    EXPECT_EQ(Selection(), "");
    EXPECT_TRUE(DrawnAsPainted());
    EXPECT_FALSE(grid.CanFreezeCols()); // already frozen
    Select({CGXRange().SetCols(7, 8)});
    EXPECT_FALSE(grid.CanFreezeCols()) << "a second block cannot be frozen beside the first";
    List().DeleteAll();
    ASSERT_TRUE(grid.CanUnfreezeCols());

    ASSERT_TRUE(grid.UnfreezeCols());
    EXPECT_EQ(Order(FALSE), original);
    EXPECT_EQ(grid.GetFrozenCols(), 0u);
    EXPECT_TRUE(DrawnAsPainted());

    ASSERT_TRUE(grid.Undo()); // the unfreezing, whole
    EXPECT_EQ(Order(FALSE), "5 6 1 2 3 4 7 8 9 10");
    EXPECT_EQ(grid.GetFrozenCols(), 2u);
    ASSERT_TRUE(grid.Undo()); // the freezing, whole
    EXPECT_EQ(Order(FALSE), original);
    EXPECT_EQ(grid.GetFrozenCols(), 0u);
    EXPECT_TRUE(DrawnAsPainted());
}

// Rows alike, and unfreezing rows is one undo step too (the same transaction as for columns).
TEST_F(FreezeTest, FrozenRowsComeToTheTopAndUnfreezingThemIsOneUndoStep) {
    Select({CGXRange().SetRows(5, 6)});
    ASSERT_TRUE(grid.FreezeRows());
    EXPECT_EQ(Order(TRUE), "5 6 1 2 3 4 7 8 9 10");
    EXPECT_EQ(grid.GetFrozenRows(), 2u);
    ASSERT_TRUE(grid.UnfreezeRows());
    EXPECT_EQ(Order(TRUE), "1 2 3 4 5 6 7 8 9 10");
    ASSERT_TRUE(grid.Undo());
    EXPECT_EQ(Order(TRUE), "5 6 1 2 3 4 7 8 9 10");
    EXPECT_EQ(grid.GetFrozenRows(), 2u);
    ASSERT_TRUE(grid.Redo());
    EXPECT_EQ(Order(TRUE), "1 2 3 4 5 6 7 8 9 10");
    EXPECT_EQ(grid.GetFrozenRows(), 0u);
}

// With the block not at the first column (a header column before it) it goes back whole, last column
// included.
TEST_F(FreezeTest, ABlockAfterAHeaderColumnGoesBackWhole) {
    grid.SetFrozenCols(1, 1);
    grid.SetFrozenCols(0, 1); // one header column, nothing frozen
    Select({CGXRange().SetCols(6, 8)});
    ASSERT_TRUE(grid.FreezeCols());
    EXPECT_EQ(Order(FALSE), "1 6 7 8 2 3 4 5 9 10");
    EXPECT_EQ(grid.GetFrozenCols(), 4u);
    ASSERT_TRUE(grid.UnfreezeCols());
    EXPECT_EQ(Order(FALSE), "1 2 3 4 5 6 7 8 9 10");
    EXPECT_EQ(grid.GetHeaderCols(), 1u);
}

TEST_F(FreezeTest, TwoSeparateBlocksOrNoWholeColumnsCannotBeFrozen) {
    Select({CGXRange().SetCols(2, 3), CGXRange().SetCols(6, 6)});
    EXPECT_FALSE(grid.CanFreezeCols());
    EXPECT_FALSE(grid.FreezeCols());
    Select({CGXRange(2, 2, 4, 4)});
    EXPECT_FALSE(grid.CanFreezeCols());
    Select({});
    EXPECT_FALSE(grid.CanFreezeRows());
    EXPECT_EQ(Order(FALSE), "1 2 3 4 5 6 7 8 9 10");
}

struct MarkHeaderTest : SelectionFixture {
    void InstallFeatures() override {
        InstallMarkEditHeader(&grid);
        InstallUserResizeCells(&grid);
        grid.InstallCoveredCells();
    }
    void SetUp() override {
        SelectionFixture::SetUp();
        grid.GetParam()->m_bExcelLikeFrame = FALSE;
        host.Paint();
        mark = static_cast<CGXAbstractGridMarkEditHeaderImp*>(grid.GetFeature(kFeatureMarkEditHeader));
    }
    BOOL Marked(ROWCOL row, ROWCOL col) { return mark->IsHeaderMarked(&grid, nullptr, row, col, CGXStyle()); }
    CGXAbstractGridMarkEditHeaderImp* mark = nullptr;
};

TEST_F(MarkHeaderTest, TheCurrentCellsHeadersAreMarkedAndRedrawnWhereTheMarkMoves) {
    ASSERT_TRUE(grid.SetCurrentCell(3, 2));
    EXPECT_TRUE(Marked(3, 0));
    EXPECT_TRUE(Marked(0, 2));
    EXPECT_FALSE(Marked(4, 0));
    EXPECT_FALSE(Marked(0, 3));
    EXPECT_FALSE(Marked(0, 0));
    host.Paint();

    std::vector<std::string> calls;
    grid.windowCalls = &calls;
    ASSERT_TRUE(grid.SetCurrentCell(7, 2));
    grid.windowCalls = nullptr;
    // Both rows' headers, and not the column's, which keeps its mark.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "invalidate 0,57,60,75"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "invalidate 0,129,60,147"), calls.end());
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const std::string& c) { return c.rfind("invalidate 160,0,", 0) == 0; }),
              0);
    EXPECT_TRUE(DrawnAsPainted());

    grid.GetParam()->GetProperties()->markRowHeader = FALSE;
    EXPECT_FALSE(Marked(7, 0));
    grid.GetParam()->m_wCurrentCellSelectFlags = 1;
    grid.GetParam()->GetProperties()->markRowHeader = TRUE;
    EXPECT_FALSE(Marked(7, 0)); // a selected current row needs no mark
}

TEST_F(MarkHeaderTest, TheHeaderOfAColumnBeingResizedIsMarkedUnlessItsFlagsSayNot) {
    grid.SetCurrentCell(5, 1);
    ASSERT_TRUE(grid.BeginTrackSize(0, 3, 2));
    EXPECT_FALSE(Marked(0, 3)); // the default flags (0xB2) have bit 0x10
    grid.CancelTrackSize();
    grid.GetParam()->m_wColResizeFlags = 0xB2 & ~0x10;
    ASSERT_TRUE(grid.BeginTrackSize(0, 3, 2));
    EXPECT_TRUE(Marked(0, 3));
    EXPECT_FALSE(Marked(0, 2));
    grid.CancelTrackSize();
    EXPECT_FALSE(Marked(0, 3));
    EXPECT_TRUE(DrawnAsPainted());
}

// A header cell covering several rows is marked for any of them; each header's mark has its own setting, and
// a row being resized marks its header as a column does.
TEST_F(MarkHeaderTest, CoveredHeadersOwnSettingsAndTheRowBeingResized) {
    ASSERT_TRUE(grid.SetCurrentCell(4, 2));
    ASSERT_TRUE(grid.SetCoveredCellsRowCol(3, 0, 5, 0));
    EXPECT_TRUE(Marked(3, 0));
    grid.GetParam()->GetProperties()->markColumnHeader = FALSE;
    EXPECT_FALSE(Marked(0, 2));
    EXPECT_TRUE(Marked(3, 0));

    grid.GetParam()->m_wRowResizeFlags &= static_cast<WORD>(~0x10);
    ASSERT_TRUE(grid.BeginTrackSize(8, 0, 1));
    EXPECT_TRUE(Marked(8, 0));
    EXPECT_FALSE(Marked(9, 0));
    grid.CancelTrackSize();
    EXPECT_FALSE(Marked(8, 0));
}

// Only header cells are marked, for a current cell outside the headers; a header over several columns for any
// of them; a line being resized marks the header of its own direction, unless its flags say not.
TEST_F(MarkHeaderTest, OnlyHeaderCellsOfTheCurrentCellOrOfTheLineResizedAreMarked) {
    ASSERT_TRUE(grid.SetCurrentCell(3, 3));
    EXPECT_FALSE(Marked(3, 2)) << "not a header cell";
    ASSERT_TRUE(grid.SetCoveredCellsRowCol(0, 2, 0, 4));
    EXPECT_TRUE(Marked(0, 2)) << "covers the current column";
    ASSERT_TRUE(grid.SetCoveredCellsRowCol(0, 2, 0, 2, 0));

    grid.SetFrozenCols(1, 1); // column 1 a header column
    ASSERT_TRUE(grid.SetCurrentCell(3, 1));
    EXPECT_FALSE(Marked(3, 0)) << "a current cell in the headers marks none";
    EXPECT_FALSE(Marked(0, 1));
    grid.SetFrozenCols(0, 0);

    ASSERT_TRUE(grid.SetCurrentCell(3, 3));
    grid.GetParam()->m_wColResizeFlags &= static_cast<WORD>(~0x10);
    ASSERT_TRUE(grid.BeginTrackSize(8, 0, 1));
    EXPECT_FALSE(Marked(8, 0)) << "the rows' flags have 0x10";
    EXPECT_FALSE(Marked(0, 8)) << "a row is resized, not column 8";
    grid.CancelTrackSize();
}

TEST_F(MarkHeaderTest, RedrawingMarksSkipsALockedGridAndUpdatesOnlyWhenAsked) {
    const auto redraw = [&](int which, UINT flags, ROWCOL row = 7, ROWCOL col = 2) {
        std::vector<std::string> calls;
        grid.windowCalls = &calls;
        mark->UpdateMarkedHeaders(&grid, row, col, which, flags);
        grid.windowCalls = nullptr;
        std::string joined;
        for (const std::string& call : calls) {
            joined += (call.rfind("invalidate 160,0,", 0) == 0 ? std::string("column header") : call) + "; ";
        }
        return joined;
    };
    EXPECT_EQ(redraw(0, 0), "invalidate 0,129,60,147; column header; ");
    EXPECT_EQ(redraw(2, 0x02), "invalidate 0,129,60,147; update; ");
    EXPECT_EQ(redraw(1, 0x04), "column header; update; ");
    grid.GetParam()->m_bLockUpdate = TRUE;
    EXPECT_EQ(redraw(0, 0x02), "");
    grid.GetParam()->m_bLockUpdate = FALSE;

    // Only the headers of lines in view, each as its setting says.
    EXPECT_EQ(redraw(0, 0, 25, 2), "column header; ") << "row 25 lies below the rows shown";
    EXPECT_EQ(redraw(0, 0, 7, 8), "invalidate 0,129,60,147; ") << "column 8 lies right of those shown";
    EXPECT_EQ(redraw(0, 0x02, 25, 8), "") << "neither in view: not even an update";
    grid.GetParam()->GetProperties()->markRowHeader = FALSE;
    EXPECT_EQ(redraw(0, 0), "column header; ");
    grid.GetParam()->GetProperties()->markRowHeader = TRUE;
    grid.GetParam()->GetProperties()->markColumnHeader = FALSE;
    EXPECT_EQ(redraw(0, 0), "invalidate 0,129,60,147; ");
    grid.GetParam()->GetProperties()->markColumnHeader = TRUE;
    grid.SetRowCount(5);
    EXPECT_EQ(redraw(0, 0), "column header; ") << "past the row count";
    grid.SetRowCount(30);
    // A row too thin to show a mark is left.
    grid.SetRowHeight(7, 7, 1);
    EXPECT_EQ(redraw(0, 0), "column header; ");
    grid.SetRowHeight(7, 7, 18);
    // Frozen rows are in view, those scrolled out past them not.
    grid.SetFrozenRows(2);
    grid.SetTopRow(10);
    EXPECT_EQ(redraw(2, 0, 1, 2), "invalidate 0,21,60,39; ");
    EXPECT_EQ(redraw(2, 0, 5, 2), "");
    grid.SetFrozenRows(0);
    grid.SetTopRow(1);
    // The row's header cells run across every header column.
    grid.SetFrozenCols(1, 1);
    EXPECT_EQ(redraw(2, 0), "invalidate 0,129,160,147; ");
}

} // namespace
} // namespace gridtest
