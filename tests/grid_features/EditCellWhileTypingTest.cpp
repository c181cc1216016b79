// The edit cell in a grid with every feature, while the user types: an AutoSize cell grows its row or
// column, a floating text floats as typed, and with the range clipboard Delete and Paste work on cells.
#include "grid/cells/CGXEditControl.h"
#include "grid/runtime/GridLibraryState.h"
#include "platform/display/VirtualKeys.h"
#include "platform/display/WindowMessages.h"
#include "tests/grid_features/EditingTestSupport.h"
#include "tests/support/DrawingLog.h"

namespace gridtest {
namespace {

struct EditCellWhileTypingTest : EditingFixture {
    CGXEditControl* Edit() {
        return dynamic_cast<CGXEditControl*>(grid.GetRegisteredControl(grid.GetStandardStyle().GetControlId()));
    }
    // Makes the cell current and types the text into it, the first character into the grid.
    void Type(ROWCOL row, ROWCOL col, const char16_t* text) {
        grid.SetCurrentCell(row, col);
        host.Paint();
        ::SendMessageW(grid.GetSafeHwnd(), WM_CHAR, text[0], 1);
        host.Paint();
        for (const char16_t* p = text + 1; *p; ++p) {
            ::SendMessageW(Edit()->GetSafeHwnd(), WM_CHAR, *p, 1);
        }
    }
    // The last column the cell's text floats over; the cell's own when it does not float.
    ROWCOL FloatsTo(ROWCOL row, ROWCOL col) {
        CGXRange run;
        return grid.GetFloatedCellsRowCol(row, col, run) ? run.right : col;
    }
};

TEST_F(EditCellWhileTypingTest, AnAutoSizeCellGrowsItsRowWhenItWrapsElseItsColumn) {
    for (const BOOL wrap : {TRUE, FALSE}) {
        const ROWCOL row = wrap ? 2 : 3;
        const ROWCOL col = wrap ? 2 : 3;
        grid.SetStyleRange(CGXRange(row, col, row, col), &CGXStyle().SetAutoSize(TRUE).SetWrapText(wrap));
        const int height = grid.GetRowHeight(row);
        const int width = grid.GetColWidth(col);
        Type(row, col, u"a text that is far too long for one cell of the grid");
        ASSERT_TRUE(Edit()->IsActive());
        EXPECT_EQ(grid.GetRowHeight(row) > height, wrap) << wrap;
        EXPECT_EQ(grid.GetColWidth(col) > width, !wrap) << wrap;
        EXPECT_EQ(Value(row, col), u"") << "still being edited";
        grid.TransferCurrentCell(FALSE);
    }
}

TEST_F(EditCellWhileTypingTest, ATextFloatsOverItsEmptyNeighboursAsItIsTyped) {
    grid.SetFloatCellsMode(2);
    grid.SetStyleRange(CGXRange().SetTable(), &CGXStyle().SetFloatCell(TRUE).SetFloodCell(TRUE));
    Type(4, 2, u"ab");
    EXPECT_EQ(FloatsTo(4, 2), 2u);
    for (int i = 0; i < 40; ++i) {
        ::SendMessageW(Edit()->GetSafeHwnd(), WM_CHAR, u'x', 1);
    }
    EXPECT_GT(FloatsTo(4, 2), 2u) << "the edited text floats before it is stored";
    EXPECT_EQ(Value(4, 2), u"");
    // Cancelled, the stored (empty) text floats again.
    grid.TransferCurrentCell(FALSE);
    EXPECT_EQ(FloatsTo(4, 2), 2u);
}

// Text put into the edit from outside (a replace, a paste) floats the cell at once; the next paint moves
// the window over the floated cells.
TEST_F(EditCellWhileTypingTest, TheWindowAndTheInteriorFollowTheTextWhenAnInsertionFloatsIt) {
    grid.SetFloatCellsMode(2);
    grid.SetStyleRange(CGXRange().SetTable(), &CGXStyle().SetFloatCell(TRUE).SetFloodCell(TRUE));
    grid.SetStyleRange(CGXRange(4, 2, 4, 2), &CGXStyle().SetInteriorColor(RGB(255, 0, 0)));
    Type(4, 2, u"ab");
    host.Paint();
    const CRect own = grid.CalcCellRect(4, 2);
    Edit()->ReplaceSelection(u"a text that is far too long for one cell of the grid");
    ASSERT_GT(FloatsTo(4, 2), 2u);
    testsupport::DrawingLog log;
    host.Paint();
    // The floated cells' interior is drawn round the window.
    const auto filled = log.Where([&](const GdiRecord& r) {
        return r.op == "FillRect" && r.args[0] == own.left && r.args[2] > own.right && r.args[4] == RGB(255, 0, 0);
    });
    EXPECT_FALSE(filled.empty()) << log.Dump();
    CRect window;
    Edit()->GetWindowRect(&window);
    grid.ScreenToClient(&window);
    EXPECT_GT(window.right, own.right);
    EXPECT_EQ(window.left, Edit()->GetInnerRect(4, 2, &own).left);
}

TEST_F(EditCellWhileTypingTest, WithTheRangeClipboardDeleteAndPasteWorkOnCells) {
    Set(2, 2, u"one");
    Set(2, 3, u"two");
    Set(5, 5, u"kept");
    grid.GetParam()->m_bRangeClipboard = TRUE;

    // Delete clears the selected cells instead of starting an empty edit of the current one.
    grid.SetCurrentCell(2, 2);
    Select({CGXRange(2, 2, 2, 3)});
    host.Paint();
    ::SendMessageW(grid.GetSafeHwnd(), WM_KEYDOWN, VK_DELETE, 1);
    EXPECT_FALSE(Edit()->IsActive());
    EXPECT_EQ(Block(2, 2, 2, 3), u"|");

    // Cells copied as cells are pasted as cells even while a cell is being edited.
    Select({CGXRange(5, 5, 5, 5)});
    grid.SetCurrentCell(5, 5);
    ASSERT_TRUE(grid.Copy());
    Select({});
    Type(7, 7, u"x");
    ASSERT_TRUE(Edit()->IsActive());
    EXPECT_FALSE(Edit()->CanPaste());
    ASSERT_TRUE(grid.Paste());
    EXPECT_EQ(Value(7, 7), u"kept");
}

// A grid that grows on demand adds the row of a new current cell before the move checks it; the text typed
// there floats over its empty neighbours in the new row as in any other.
TEST_F(EditCellWhileTypingTest, ACellPastTheRowsOfAGrowingGridBecomesCurrentAndItsTypedTextFloats) {
    grid.testDimension = [this](ROWCOL row, ROWCOL) {
        if (row != kGridNoRowCol && row > grid.GetRowCount() && row <= 20) {
            grid.StoreRowCount(row);
        }
    };
    grid.SetFloatCellsMode(2);
    grid.SetStyleRange(CGXRange().SetTable(), &CGXStyle().SetFloatCell(TRUE).SetFloodCell(TRUE));
    ASSERT_EQ(grid.GetRowCount(), 12u);
    Type(20, 2, u"ab");
    EXPECT_EQ(grid.GetRowCount(), 20u);
    ASSERT_TRUE(grid.IsCurrentCell(20, 2));
    ASSERT_TRUE(Edit()->IsActive());
    for (int i = 0; i < 40; ++i) {
        ::SendMessageW(Edit()->GetSafeHwnd(), WM_CHAR, u'x', 1);
    }
    EXPECT_GT(FloatsTo(20, 2), 2u);
    grid.TransferCurrentCell(FALSE);
}

// With the range clipboard the edit cell leaves Delete to the grid, and the grid asks the current cell's
// control before it clears: a refusal keeps every cell, with or without a selection, and starts no edit.
TEST_F(EditCellWhileTypingTest, WithTheRangeClipboardDeleteIsTheGridsAndTheCurrentCellMayRefuseIt) {
    Set(2, 2, u"one");
    Set(2, 3, u"two");
    grid.GetParam()->m_bRangeClipboard = TRUE;
    grid.canClearCell = [](ROWCOL, ROWCOL) { return FALSE; };
    for (const bool selected : {false, true}) {
        SCOPED_TRACE(selected ? "selected" : "current cell only");
        grid.SetCurrentCell(2, 2);
        Select(selected ? std::initializer_list<CGXRange>{CGXRange(2, 2, 2, 3)} : std::initializer_list<CGXRange>{});
        ::SendMessageW(grid.GetSafeHwnd(), WM_KEYDOWN, VK_DELETE, 1);
        EXPECT_FALSE(Edit()->IsActive());
        EXPECT_EQ(Block(2, 2, 2, 3), u"one|two");
    }
    grid.canClearCell = nullptr;
    Select({});
    ::SendMessageW(grid.GetSafeHwnd(), WM_KEYDOWN, VK_DELETE, 1);
    EXPECT_FALSE(Edit()->IsActive());
    EXPECT_EQ(Block(2, 2, 2, 3), u"|two") << "the current cell, by the grid";
}

} // namespace
} // namespace gridtest
