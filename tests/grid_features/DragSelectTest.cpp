// Dragging selected rows and columns by their headers: where the drop lands the block, drops that move
// nothing, presses that start no drag, the line and the cursors while dragging, and auto-scroll.
#include "grid/base/GridResourceIds.h"
#include "grid_features/CGXAutoScrollPlugin.h"
#include "grid/param/CGXProperties.h"
#include "grid_features/CGXGridUserDragSelectRangeImp.h"
#include "tests/grid_features/SelectionTestSupport.h"
#include "tests/support/DrawingLog.h"

namespace gridtest {
namespace {

// Drags selected rows and columns with mouse messages, and runs a table of drop targets straight
// through StartDragSelect and EndDragSelect. A press on a header inside a wholly selected block
// starts the drag, moves pick the target and show the line or the no-drop cursor, and the release
// moves the block and clears the line, cursor and capture. The tests read the outcome from the
// order of the lines, the selection and the grid's own drag state. Undo is installed beside the
// drag because the moves are taken back with it; auto-scroll is installed only by the test that
// needs it.
struct DragSelectTest : SelectionFixture {
    void InstallFeatures() override {
        InstallUndoRedo(&grid);
        InstallUserDragSelectRange(&grid);
    }
    void SetUp() override {
        SelectionFixture::SetUp();
        LabelLines();
        host.Paint();
    }
    // Replaces the selection in the list itself, without mouse messages, so the next press is the
    // first one the drag code sees.
    void Select(const CGXRange& range) {
        List().DeleteAll();
        List().AddRange(new CGXRange(range));
    }
    // The drag line's place in the grid's client coordinates, or an empty rectangle while it is not shown.
    CRect LinePlace() {
        CWnd* line = grid.GetDragLineWnd();
        if (!line || !line->IsWindowVisible()) {
            return CRect();
        }
        CRect rect;
        // The window's place comes in screen coordinates; it is converted so that it can be
        // compared with grid positions.
        line->GetWindowRect(&rect);
        grid.ScreenToClient(&rect);
        return rect;
    }
};

TEST_F(DragSelectTest, RowsDraggedByTheirHeaderLandBeforeTheRowDroppedOn) {
    Drag({Centre(3, 0), Centre(5, 0)});
    ASSERT_EQ(Selection(), "rows 3-5");
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON, Centre(4, 0));
    EXPECT_TRUE(grid.m_bDragging);
    EXPECT_EQ(grid.m_nForcedCursor, UINT(IDC_GRID_DRAG_SELECTION));
    EXPECT_EQ(::GetCapture(), grid.GetSafeHwnd());
    // Row 10 starts below the 21 pixel header and nine rows of 18, at 21 + 9 x 18 = 183, which is
    // where the line must lie. The target is counted before the move: once rows 3-5 have left
    // their place above it, the block begins at 10 - 3 = 7.
    Mouse(WM_MOUSEMOVE, MK_LBUTTON, Centre(10, 0));
    EXPECT_EQ(LinePlace(), CRect(0, 183, 400, 184)); // on top of row 10, across the grid
    Mouse(WM_LBUTTONUP, 0, Centre(10, 0));

    EXPECT_EQ(Order(TRUE), "1 2 6 7 8 9 3 4 5 10"); // moved to row 7
    EXPECT_EQ(Selection(), "rows 7-9");
    EXPECT_FALSE(grid.m_bDragging);
    EXPECT_EQ(grid.GetDragLineWnd(), nullptr);
    EXPECT_EQ(grid.m_nForcedCursor, 0u);
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_TRUE(DrawnAsPainted());
    ASSERT_TRUE(grid.Undo());
    EXPECT_EQ(Order(TRUE), "1 2 3 4 5 6 7 8 9 10");
}

// A target from the block's first line up to the one just after its last leaves the order alone
// and EndDragSelect returns FALSE: rows 3-5 stay put for targets 3, 4 and 6. Target 2 or 10 moves
// them.
TEST_F(DragSelectTest, ADropOnTheBlockOrJustAfterItMovesNothing) {
    struct Case {
        BOOL rows;
        ROWCOL first, last, target;
        const char* order; // null: nothing moves
    } cases[] = {
        {TRUE, 3, 5, 10, "1 2 6 7 8 9 3 4 5 10"},
        {TRUE, 3, 5, 2, "1 3 4 5 2 6 7 8 9 10"},
        {TRUE, 3, 5, 3, nullptr},
        {TRUE, 3, 5, 4, nullptr},
        {TRUE, 3, 5, 6, nullptr}, // just below the last row
        {FALSE, 8, 9, 2, "1 8 9 2 3 4 5 6 7 10"},
        {FALSE, 8, 9, 11, "1 2 3 4 5 6 7 10 8 9"}, // past the last column
        {FALSE, 8, 9, 10, nullptr},
    };
    const std::string original = "1 2 3 4 5 6 7 8 9 10";
    for (const Case& c : cases) {
        const std::string what = std::string(c.rows ? "rows " : "cols ") + std::to_string(c.first) + "-" +
                                 std::to_string(c.last) + " onto " + std::to_string(c.target);
        Select(c.rows ? CGXRange().SetRows(c.first, c.last) : CGXRange().SetCols(c.first, c.last));
        ASSERT_TRUE(grid.StartDragSelect(c.rows ? c.first : 0, c.rows ? 0 : c.first)) << what;
        // The arguments are the row and column of the start, then those of the target. Across the
        // direction of the drag the start is the header, 0, and the target is simply 1.
        const BOOL moved = grid.EndDragSelect(c.rows ? c.first : 0, c.rows ? 0 : c.first, c.rows ? c.target : 1,
                                              c.rows ? 1 : c.target);
        EXPECT_EQ(moved, c.order != nullptr) << what;
        EXPECT_EQ(Order(c.rows), c.order ? c.order : original) << what;
        // Only a real move left an undo step; taking it back gives the next case the original
        // order again.
        if (moved) {
            ASSERT_TRUE(grid.Undo()) << what;
        }
    }
}

TEST_F(DragSelectTest, RowsDroppedBelowTheLastRowGoToTheEnd) {
    grid.SetRowCount(10);
    host.Paint();
    Select(CGXRange().SetRows(8, 9));
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON, Centre(8, 0));
    ASSERT_TRUE(grid.m_bDragging);
    // Row 10 is centred at y 192 and ends at 201, so y 292 is below the last row but still inside
    // the 300 pixel high client area.
    const POINT below{Centre(10, 0).x, Centre(10, 0).y + 100}; // under the grid's last row
    Mouse(WM_MOUSEMOVE, MK_LBUTTON, below);
    // One more than the row count stands for the place after the last row.
    EXPECT_EQ(grid.m_dragSelect.targetRow, 11u);
    Mouse(WM_LBUTTONUP, 0, below);
    EXPECT_EQ(Order(TRUE), "1 2 3 4 5 6 7 10 8 9");
}

TEST_F(DragSelectTest, PartlySelectedColumnsTheTableAndCtrlStartNoDrag) {
    // Column 3 only partly selected: the press selects the column instead.
    Select(CGXRange(2, 3, 5, 3));
    Click(0, 3);
    EXPECT_FALSE(grid.m_bDragging);
    EXPECT_EQ(Selection(), "cols 3-3");

    Select(CGXRange().SetTable());
    // Column 3 is wholly covered here too, but a selection of the whole table has no place to be
    // moved to, so the press starts nothing.
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON, Centre(0, 3));
    EXPECT_FALSE(grid.m_bDragging);
    Mouse(WM_LBUTTONUP, 0, Centre(0, 3));

    Select(CGXRange().SetCols(3, 4));
    {
        HeldKeys ctrl({VK_CONTROL});
        Mouse(WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, Centre(0, 3));
        EXPECT_FALSE(grid.m_bDragging);
        EXPECT_EQ(grid.m_dragSelect.mode, 0);
        // Released on column 1, a drag of columns 3-4 would have put them first; the order checked
        // at the end shows that none was running.
        Mouse(WM_LBUTTONUP, MK_CONTROL, Centre(0, 1));
    }
    EXPECT_EQ(Order(FALSE), "1 2 3 4 5 6 7 8 9 10");
}

TEST_F(DragSelectTest, WhereTheGridRefusesTheMoveTheNoDropCursorShowsAndNothingMoves) {
    // Targets up to row 7 are allowed and those from row 8 on refused, so the moves below go from
    // refused to allowed and back.
    grid.canMove = [](ROWCOL, ROWCOL, ROWCOL target) { return target < 8 ? TRUE : FALSE; };
    Select(CGXRange().SetRows(3, 5));
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON, Centre(4, 0));
    Mouse(WM_MOUSEMOVE, MK_LBUTTON, Centre(10, 0));
    EXPECT_EQ(grid.m_nForcedCursor, UINT(IDC_GRID_NO_DROP));
    EXPECT_TRUE(LinePlace().IsRectEmpty());
    Mouse(WM_MOUSEMOVE, MK_LBUTTON, Centre(7, 0));
    EXPECT_EQ(grid.m_nForcedCursor, UINT(IDC_GRID_DRAG_SELECTION));
    EXPECT_FALSE(LinePlace().IsRectEmpty());
    Mouse(WM_MOUSEMOVE, MK_LBUTTON, Centre(10, 0));
    EXPECT_TRUE(LinePlace().IsRectEmpty()) << "the line shown before goes";
    Mouse(WM_LBUTTONUP, 0, Centre(10, 0));
    EXPECT_EQ(Order(TRUE), "1 2 3 4 5 6 7 8 9 10");
    EXPECT_FALSE(grid.m_bDragging);
}

// The line is a thin solid line in the dragging line's colour, on top of the row shown where the block would
// land (also with the grid scrolled); it is drawn again only when that row changes, and goes with a cancel.
TEST_F(DragSelectTest, TheLineIsDrawnInTheDraggingColourOnTheRowShownWhereTheBlockWouldLand) {
    CGXProperties* properties = grid.GetParam()->GetProperties();
    properties->colors.SetAt(CGXProperties::kColorDraggingLine, RGB(0, 0, 255));
    properties->colors.SetAt(CGXProperties::kColorTrackingLine, RGB(0, 160, 0));
    grid.SetTopRow(3);
    host.Paint();
    Select(CGXRange().SetRows(4, 5));
    // Centre counts rows as they are shown: with row 3 on top, its row 2 is the grid's row 4, the
    // first of the selected block.
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON, Centre(2, 0)); // row 4, shown second
    ASSERT_TRUE(grid.m_bDragging);
    {
        // The log covers this one move. Row 10 is shown eighth, so the line lies at 21 + 7 x 18 =
        // 147. A COLORREF keeps blue in its high byte, which makes RGB(0, 0, 255) the recorded
        // 16711680, and 399 is the last pixel of a 400 pixel line.
        testsupport::DrawingLog log;
        Mouse(WM_MOUSEMOVE, MK_LBUTTON, Centre(8, 0)); // row 10
        EXPECT_EQ(LinePlace(), CRect(0, 147, 400, 148)) << "on top of row 10, the eighth shown";
        const std::vector<GdiRecord> lines = log.Of("LineTo");
        ASSERT_EQ(lines.size(), 1u) << log.Dump();
        EXPECT_EQ(lines[0].window, grid.GetDragLineWnd()->GetSafeHwnd());
        EXPECT_EQ(GdiFormatRecord(lines[0]), "LineTo(399,0,16711680,0,1)") << "solid, 1 pixel, blue";
    }
    {
        testsupport::DrawingLog log;
        // Three pixels below the centre at y 156 is still within the row's 147 to 165, so the
        // target stays the same.
        Mouse(WM_MOUSEMOVE, MK_LBUTTON, POINT{Centre(8, 0).x + 5, Centre(8, 0).y + 3}); // row 10 still
        EXPECT_EQ(log.Count("LineTo"), 0) << log.Dump();
    }
    grid.CancelDragSelect();
    EXPECT_EQ(grid.GetDragLineWnd(), nullptr);
    EXPECT_FALSE(grid.m_bDragging);
    // The button is still down after the cancel; its release must find no drag left to finish.
    Mouse(WM_LBUTTONUP, 0, Centre(8, 0));
    EXPECT_EQ(Order(TRUE), "1 2 3 4 5 6 7 8 9 10");
}

TEST_F(DragSelectTest, ADragOfRowsAutoScrollsVerticallyUntilTheRelease) {
    InstallAutoScroll(&grid);
    Select(CGXRange().SetRows(3, 5));
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON, Centre(4, 0));
    EXPECT_TRUE(grid.m_autoScroll.start);
    EXPECT_TRUE(grid.m_autoScroll.vertical);
    EXPECT_FALSE(grid.m_autoScroll.horizontal);
    // Released on row 4, inside the block itself, the drag moves nothing and only the auto-scroll
    // state changes.
    Mouse(WM_LBUTTONUP, 0, Centre(4, 0));
    EXPECT_TRUE(grid.m_autoScroll.stop);
    EXPECT_EQ(Order(TRUE), "1 2 3 4 5 6 7 8 9 10");
}

} // namespace
} // namespace gridtest
