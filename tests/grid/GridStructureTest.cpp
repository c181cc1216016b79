// Counts, frozen rows, the top row, visible indices, inserting and removing.
#include "grid/param/CGXData.h"
#include "grid/runtime/CGXFindReplaceInfo.h"
#include "platform/framework/CFindReplaceDialog.h"
#include "tests/grid/GridEngineTestSupport.h"

#include <algorithm>

namespace gridtest {
namespace {

using StructureTest = EngineFixture;

TEST_F(StructureTest, RowCountGrowsFromZeroAndTheSameCountChangesNothing) {
    Init(0, 9);
    EXPECT_TRUE(grid.SetRowCount(21));
    EXPECT_EQ(grid.GetRowCount(), 21u);
    host.Validate();
    EXPECT_TRUE(grid.SetRowCount(21));
    EXPECT_FALSE(host.HasUpdate());
    EXPECT_TRUE(grid.SetRowCount(5));
    EXPECT_EQ(grid.GetRowCount(), 5u);
}

TEST_F(StructureTest, TopRowIsClampedToTheFrozenRowsAndTheLastRow) {
    Init(0, 0);
    grid.SetTopRow(7);
    EXPECT_EQ(grid.GetTopRow(), 1u);

    grid.SetRowCount(21);
    grid.SetFrozenRows(3);
    grid.SetTopRow(2);
    EXPECT_EQ(grid.GetTopRow(), 4u);
    grid.SetTopRow(99);
    EXPECT_EQ(grid.GetTopRow(), 21u);
}

// Unfrozen, the first scrolling row and column keep their place, wherever the grid was scrolled; freezing
// pushes them on past the frozen ones.
TEST_F(StructureTest, UnfreezingKeepsTheFirstScrollingRowAndColumn) {
    Init(20, 20);
    grid.SetFrozenRows(3);
    grid.SetFrozenCols(2);
    EXPECT_EQ(grid.GetTopRow(), 4u);
    EXPECT_EQ(grid.GetLeftCol(), 3u);
    grid.SetFrozenRows(1);
    grid.SetFrozenCols(0);
    EXPECT_EQ(grid.GetTopRow(), 4u);
    EXPECT_EQ(grid.GetLeftCol(), 3u);

    grid.SetFrozenRows(3);
    grid.SetFrozenCols(2);
    grid.SetTopRow(10);
    grid.SetLeftCol(8);
    grid.SetFrozenRows(0);
    grid.SetFrozenCols(0);
    EXPECT_EQ(grid.GetTopRow(), 10u);
    EXPECT_EQ(grid.GetLeftCol(), 8u);
}

TEST_F(StructureTest, VisibleIndicesFollowFrozenRowsAndTheTopRow) {
    Init();
    struct Case {
        ROWCOL frozen, top, row, visible;
    } cases[] = {
        {0, 1, 0, 0},  {0, 1, 5, 5},   {0, 4, 3, 0},  {0, 4, 4, 1},          {0, 4, 10, 7},
        {2, 3, 1, 1},  {2, 3, 2, 2},   {2, 3, 3, 3},  {2, 6, 6, 3},          {2, 6, 4, 0},
        {2, 1, 5, 5}, // a top row at the frozen rows counts as the first scrollable one
        {2, 6, 5, 0}, // the row just above the top row is scrolled out too
        {0, 1, kGridNoRowCol, kGridNoRowCol},
    };
    for (const Case& c : cases) {
        grid.SetFrozenRows(c.frozen);
        grid.m_nTopRow = c.top;
        EXPECT_EQ(grid.GetClientRow(c.row), c.visible) << c.frozen << " " << c.top << " " << c.row;
        if (c.visible != 0 || c.row == 0) {
            EXPECT_EQ(grid.GetRow(grid.GetClientRow(c.row)), c.row);
        }
    }
}

TEST_F(StructureTest, InsertingAndRemovingMoveTheCurrentCellAndTheSizes) {
    Init();
    grid.SetCurrentCell(5, 1);
    grid.StoreRowHeight(4, 30);
    grid.StoreRowHeight(7, 40);
    CGXRangeList& selected = grid.GetParam()->m_selectedRanges;
    selected.AddRange(new CGXRange(4, 1, 5, 2));
    EXPECT_TRUE(grid.InsertRows(3, 2));
    ROWCOL row = 0;
    ROWCOL col = 0;
    ASSERT_TRUE(grid.GetCurrentCell(row, col));
    EXPECT_EQ(row, 7u);
    EXPECT_EQ(col, 1u);
    EXPECT_EQ(grid.GetRowHeight(6), 30);
    EXPECT_EQ(grid.GetRowHeight(4), 18); // the default again
    ASSERT_EQ(selected.GetCount(), 1);
    EXPECT_EQ(*selected.GetRangeAt(selected.GetHeadPosition()), CGXRange(6, 1, 7, 2)); // moved with its rows

    EXPECT_TRUE(grid.RemoveRows(6, 8));
    EXPECT_FALSE(grid.GetCurrentCell(row, col));
    EXPECT_EQ(grid.GetRowCount(), 20u);
    EXPECT_EQ(grid.GetRowHeight(6), 40); // row 9 moved up; row 6's own height went with it
    EXPECT_TRUE(selected.IsEmpty()); // a removal drops the selection

    grid.SetCurrentCell(2, 5);
    EXPECT_TRUE(grid.RemoveCols(1, 2));
    ASSERT_TRUE(grid.GetCurrentCell(row, col));
    EXPECT_EQ(col, 3u);

    // Its control edits the cell at the new place at once, before any paint, or lets go of a removed one.
    grid.SetCurrentCell(2, 5);
    log.clear();
    ASSERT_TRUE(grid.StoreRemoveCols(1, 1));
    grid.UpdateRemoveCols(1, 1, nullptr, 0, FALSE);
    EXPECT_EQ(log, std::vector<std::string>{"InitCell 2,4"});
    log.clear();
    ASSERT_TRUE(grid.StoreRemoveCols(4, 4));
    grid.UpdateRemoveCols(4, 4, nullptr, 0, FALSE);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "ResetCell");
    EXPECT_FALSE(grid.GetCurrentCell(row, col));
}

// Notes each time the grid marks its document modified.
class ModifiedCountingGrid : public TestGrid {
public:
    void SetDocumentModified(BOOL modified) override {
        marks += modified ? 1 : 0;
        TestGrid::SetDocumentModified(modified);
    }
    int marks = 0;
};

// Every stored change of the structure marks the document modified, so that closing it asks to save; a
// refused one does not.
TEST(StructureStoreTest, EveryStoredChangeMarksTheDocumentModifiedARefusedOneDoesNot) {
    ModifiedCountingGrid grid;
    GridHost host(&grid);
    grid.Initialize();
    grid.SetRowCount(10);
    grid.SetColCount(5);
    struct Case {
        const char* name;
        std::function<BOOL()> change;
    } cases[] = {
        {"row count", [&] { return grid.StoreRowCount(12); }},
        {"column count", [&] { return grid.StoreColCount(6); }},
        {"rows inserted", [&] { return grid.StoreInsertRows(2, 1); }},
        {"columns inserted", [&] { return grid.StoreInsertCols(2, 1); }},
        {"rows removed", [&] { return grid.StoreRemoveRows(2, 3); }},
        {"columns removed", [&] { return grid.StoreRemoveCols(2, 3); }},
        {"frozen rows", [&] { return grid.StoreFrozenRows(1, 1); }},
        {"frozen columns", [&] { return grid.StoreFrozenCols(1, 1); }},
    };
    for (const Case& c : cases) {
        grid.marks = 0;
        EXPECT_TRUE(c.change()) << c.name;
        EXPECT_EQ(grid.marks, 1) << c.name;
    }
    grid.SetReadOnly(TRUE);
    for (const Case& c : cases) {
        grid.marks = 0;
        EXPECT_FALSE(c.change()) << c.name;
        EXPECT_EQ(grid.marks, 0) << c.name;
    }
    grid.SetReadOnly(FALSE);
    AfxDeleteTempMaps();
}

// The removal's store step, hooked on its own, takes the selection and the covered blocks along.
TEST_F(StructureTest, StoringARemovalMovesTheSelectionAndTheCoveredBlocksUp) {
    Init();
    CGXGridParam& param = *grid.GetParam();
    param.m_selectedRanges.AddRange(new CGXRange(5, 1, 6, 2));
    param.m_coveredRanges.AddRange(new CGXRange(8, 3, 9, 4));
    ASSERT_TRUE(grid.StoreRemoveRows(2, 3));
    EXPECT_EQ(*param.m_selectedRanges.GetRangeAt(param.m_selectedRanges.GetHeadPosition()), CGXRange(3, 1, 4, 2));
    EXPECT_EQ(*param.m_coveredRanges.GetRangeAt(param.m_coveredRanges.GetHeadPosition()), CGXRange(6, 3, 7, 4));
}

// With updates locked nothing is redrawn, yet the last row or column in view is worked out afresh (a removal
// through the grid recalculates, which forgets it anyway: its steps are taken as another view replays them).
TEST_F(StructureTest, InsertingOrRemovingWhileLockedForgetsTheLastLineInView) {
    Init(5, 2);
    grid.GetParam()->m_bLockUpdate = TRUE;
    struct Case {
        const char* name;
        std::function<BOOL()> change;
        ROWCOL lastRow, lastCol;
    } cases[] = {
        {"rows inserted", [&] { return grid.InsertRows(1, 35); }, 16, 2},
        {"rows removed",
         [&] {
             const BOOL stored = grid.StoreRemoveRows(1, 36);
             grid.UpdateRemoveRows(1, 36, nullptr, 0, FALSE);
             return stored;
         },
         4, 2},
        {"columns inserted", [&] { return grid.InsertCols(1, 8); }, 4, 4},
        {"columns removed",
         [&] {
             const BOOL stored = grid.StoreRemoveCols(1, 9);
             grid.UpdateRemoveCols(1, 9, nullptr, 0, FALSE);
             return stored;
         },
         4, 1},
    };
    for (const Case& c : cases) {
        grid.GetLastVisibleRow();
        grid.GetLastVisibleCol();
        ASSERT_TRUE(c.change()) << c.name;
        EXPECT_EQ(grid.GetLastVisibleRow(), c.lastRow) << c.name;
        EXPECT_EQ(grid.GetLastVisibleCol(), c.lastCol) << c.name;
    }
    grid.GetParam()->m_bLockUpdate = FALSE;
}

// A data source that changed its counts itself tells the grid: what lies past the last line both counts have
// is repainted (nothing when that lies out of view), and a current cell past the new end lets go of its control.
TEST_F(StructureTest, ACountChangedBehindTheGridRepaintsPastTheLastCommonLine) {
    Init();
    CGXData* data = grid.GetParam()->GetData();
    grid.SetCurrentCell(15, 2);
    host.Paint();
    log.clear();
    data->SetRowCount(10);
    grid.UpdateChangedRowCount(21, 0, FALSE);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "ResetCell");
    EXPECT_EQ(CRect(host.UpdateRect()), grid.CalcRectBelowRow(10));

    host.Validate();
    data->SetColCount(2);
    grid.UpdateChangedColCount(9, 0, FALSE);
    EXPECT_EQ(CRect(host.UpdateRect()), grid.CalcRectRightOfCol(2));

    host.Validate();
    data->SetRowCount(40);
    grid.UpdateChangedRowCount(30, 0, FALSE); // row 30 lies below the view
    EXPECT_FALSE(host.HasUpdate());

    data->SetColCount(9);
    grid.UpdateChangedColCount(2, 2, FALSE); // painted at once
    EXPECT_FALSE(host.HasUpdate());
}

// Undone or redone, inserting or removing returns to the first line it touched: rows at the left column,
// columns at the top row; a user's own change does not move the view.
TEST_F(StructureTest, UndoneOrRedoneAnInsertionOrRemovalReturnsToItsFirstLine) {
    grid.InstallFeature<CommandSpy>(kFeatureUndoRedo);
    Init();
    auto* commands = static_cast<CommandSpy*>(grid.GetFeature(kFeatureUndoRedo));
    grid.SetTopRow(2);
    grid.SetLeftCol(3);
    struct Case {
        const char* name;
        std::function<BOOL(int)> change;
        std::string cell;
    } cases[] = {
        {"rows removed", [&](int ctCmd) { return grid.RemoveRows(5, 6, 1, ctCmd); }, "AdvancedUndoCell 5,3"},
        {"columns removed", [&](int ctCmd) { return grid.RemoveCols(4, 4, 1, ctCmd); }, "AdvancedUndoCell 2,4"},
        {"rows inserted",
         [&](int ctCmd) { return grid.InsertRows(5, 2, nullptr, nullptr, nullptr, 0, 1, ctCmd); },
         "AdvancedUndoCell 5,3"},
        {"columns inserted",
         [&](int ctCmd) { return grid.InsertCols(4, 1, nullptr, nullptr, nullptr, 0, 1, ctCmd); },
         "AdvancedUndoCell 2,4"},
    };
    for (const Case& c : cases) {
        for (const int ctCmd : {kCmdNormal, kCmdUndo, kCmdRedo}) {
            commands->log.clear();
            ASSERT_TRUE(c.change(ctCmd)) << c.name;
            const bool returned =
                std::find(commands->log.begin(), commands->log.end(), c.cell) != commands->log.end();
            EXPECT_EQ(returned, ctCmd != kCmdNormal) << c.name << " " << ctCmd;
        }
    }
}

// Notes whether a scroll-bar update was asked to repaint, and the data source's undo modes asked for.
class ScrollbarUpdateGrid : public TestGrid {
public:
    void UpdateScrollbars(BOOL noRepaint, BOOL onlyIfCountsChanged) override {
        repainting = repainting || !noRepaint;
        TestGrid::UpdateScrollbars(noRepaint, onlyIfCountsChanged);
    }
    BOOL SetDataUndoMode(BOOL on) override {
        ++undoModes;
        return TestGrid::SetDataUndoMode(on);
    }
    bool repainting = false;
    int undoModes = 0;
};

// Removing lines repaints the scroll bars' bands itself unless the window was updated at once.
TEST(RemoveLinesTest, TheScrollBarsAreRepaintedUnlessTheWindowWasUpdatedAtOnce) {
    ScrollbarUpdateGrid grid;
    GridHost host(&grid);
    grid.Initialize();
    grid.SetRowCount(40);
    grid.SetColCount(5);
    struct Case {
        UINT flags;
        bool repainting;
    } cases[] = {{1, true}, {2, false}, {3, false}};
    for (const Case& c : cases) {
        grid.repainting = false;
        grid.undoModes = 0;
        ASSERT_TRUE(grid.RemoveRows(1, 1, c.flags));
        EXPECT_EQ(grid.repainting, c.repainting) << "flags " << c.flags;
        EXPECT_EQ(grid.undoModes, 2) << "the data source's undo mode set and restored through the grid";
    }
    AfxDeleteTempMaps();
}

TEST_F(StructureTest, AReadOnlyGridRefusesStructureChangesAndReportsIt) {
    Init();
    grid.SetReadOnly(TRUE);
    EXPECT_FALSE(grid.InsertRows(1, 1));
    EXPECT_FALSE(grid.RemoveRows(1, 3)); // nothing removed: no success reported
    EXPECT_FALSE(grid.SetFrozenRows(2));
    EXPECT_EQ(grid.GetRowCount(), 21u);
    grid.GetParam()->m_bReadOnlyProtectsData = FALSE;
    EXPECT_TRUE(grid.RemoveRows(1, 3));
    EXPECT_EQ(grid.GetRowCount(), 18u);
    EXPECT_FALSE(grid.RemoveRows(5, 3)); // nor for lines given the wrong way round
    EXPECT_EQ(grid.GetRowCount(), 18u);
}

TEST_F(StructureTest, AGridInALowerSplitterPaneHasNoFrozenRows) {
    Init();
    grid.SetFrozenRows(2);
    grid.SetFrozenCols(1);
    grid.m_nSplitterRow = 1;
    EXPECT_EQ(grid.GetFrozenRows(), 0u);
    EXPECT_EQ(grid.GetFrozenCols(), 1u);
}

// A grid going away closes the find dialog only when it owns it; either way its own destruction goes on.
TEST_F(StructureTest, DestroyingAGridForgetsOnlyTheFindDialogItOwns) {
    Init();
    CGXFindReplaceInfo& info = GXGetFindReplaceInfo();
    CFindReplaceDialog dialog; // no window: only the record's pointers are in question
    CWnd other;
    info.m_pFindReplaceDlg = &dialog;
    info.m_pDialogOwner = &other;
    EXPECT_FALSE(grid.OnGridDestroy());
    EXPECT_EQ(info.m_pFindReplaceDlg, &dialog);
    info.m_pDialogOwner = &grid;
    EXPECT_FALSE(grid.OnGridDestroy());
    EXPECT_EQ(info.m_pFindReplaceDlg, nullptr);
    info.m_pFindReplaceDlg = nullptr;
    info.m_pDialogOwner = nullptr;

    // An open dialog the grid owns is closed; one it does not own stays open.
    for (const bool owned : {false, true}) {
        auto* open = new CFindReplaceDialog; // deletes itself with its window
        ASSERT_TRUE(open->Create(TRUE, u"x", nullptr, FR_DOWN, &grid));
        const HWND window = open->GetSafeHwnd();
        info.m_pFindReplaceDlg = open;
        info.m_pDialogOwner = owned ? static_cast<CWnd*>(&grid) : &other;
        EXPECT_FALSE(grid.OnGridDestroy());
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) { // the dialog cancels itself through its queue
            ::DispatchMessageW(&message);
        }
        EXPECT_EQ(::IsWindow(window) != FALSE, !owned) << owned;
        if (::IsWindow(window)) {
            open->DestroyWindow();
        }
        info.m_pFindReplaceDlg = nullptr;
        info.m_pDialogOwner = nullptr;
    }
}

TEST_F(StructureTest, TheSelectionListFallsBackOnTheCurrentCellOnlyWhenEmpty) {
    Init();
    CGXRangeList list;
    EXPECT_FALSE(grid.GetSelectedRangeList(list, TRUE));
    CString text(u"stale");
    grid.GetCurrentCellText(text);
    EXPECT_TRUE(text.IsEmpty()) << "no current cell, no text";
    grid.SetCurrentCell(3, 2);
    ASSERT_TRUE(grid.GetSelectedRangeList(list, TRUE));
    EXPECT_EQ(*list.GetRangeAt(list.GetHeadPosition()), CGXRange(3, 2, 3, 2));
    EXPECT_FALSE(grid.GetSelectedRangeList(list, FALSE));
    grid.GetParam()->m_selectedRanges.AddRange(new CGXRange(5, 5, 6, 6));
    ASSERT_TRUE(grid.GetSelectedRangeList(list, TRUE));
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(*list.GetRangeAt(list.GetHeadPosition()), CGXRange(5, 5, 6, 6));

    // Without the selection feature, clearing drops the ranges and repaints what showed them.
    host.Paint();
    grid.ClearSelectionList();
    EXPECT_TRUE(grid.GetParam()->m_selectedRanges.IsEmpty());
    EXPECT_TRUE(host.HasUpdate());
}

} // namespace
} // namespace gridtest
