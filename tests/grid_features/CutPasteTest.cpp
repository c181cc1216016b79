// Copy, Cut and Paste on the clipboard: the formats a copy puts and the one a paste prefers, what is copied
// without a selection, the refusal of a paste into several ranges, cuts as one undo step, the desktop's text
// both ways, the styles format's limits and its checks on what it reads, and the direct copy and move
// within one parameter object (the grey of a pending cut, blocks landing side by side, a refused move taking
// a paste of several blocks back).
#include "grid/param/CGXData.h"
#include "grid/runtime/GridLibraryState.h"
#include "grid_features/CGXGridCutPasteImp.h"
#include "platform/base/CArchive.h"
#include "platform/base/CSharedFile.h"
#include "tests/grid_features/EditingTestSupport.h"

namespace gridtest {
namespace {

// Each test starts from the grid of the editing fixture. The colour helpers ask for the style the
// grid works out for display, not for the stored cell, so the grey of a pending cut shows up in
// them too.
struct CutPasteTest : EditingFixture {
    UINT StylesFormat() const { return GridLibraryState::Instance().clipboardFormat; }
    // Whether the cell shows the grey of a pending cut.
    bool Grey(ROWCOL row, ROWCOL col) {
        // The cache goes first, so that a style kept from before the cut, or from before its end,
        // cannot answer for the present state.
        grid.FreeObjectCache();
        // The mask keeps the three colour bytes, so whatever stands in the top byte of the
        // COLORREF takes no part in the comparison.
        return (grid.LookupStyleRowCol(row, col).GetInterior().GetColor() & 0xFFFFFF) == RGB(192, 192, 192);
    }
    CGXStyle Coloured(const char16_t* value, COLORREF colour) {
        CGXStyle style;
        style.SetValue(value).SetInteriorColor(colour);
        return style;
    }
    COLORREF Interior(ROWCOL row, ROWCOL col) {
        grid.FreeObjectCache();
        return grid.LookupStyleRowCol(row, col).GetInterior().GetColor() & 0xFFFFFF;
    }
    // Values in columns 2, 3 and 7 of rows 1 to 3: "B1", "C1", "G1"...
    void FillSourceColumns() {
        for (ROWCOL row = 1; row <= 3; ++row) {
            for (ROWCOL col : {2u, 3u, 7u}) {
                // Column 2 gives u'A' + 1, which is "B", and row 3 gives "3", so the cell holds
                // "B3". This works for one-digit rows and for columns up to 26.
                const std::u16string text{static_cast<char16_t>(u'A' + col - 1), static_cast<char16_t>(u'0' + row)};
                Set(row, col, text.c_str());
            }
        }
        // The fills are steps too. Without this, the tests that look at the last undo name or
        // count the steps would find them.
        ForgetHistory();
    }
};

TEST_F(CutPasteTest, CopyPutsTextAndStylesAndPastePrefersTheStyles) {
    const CGXStyle red = Coloured(u"red", RGB(255, 0, 0));
    grid.SetStyleRange(CGXRange(2, 2, 2, 2), &red);
    Set(2, 3, u"plain");
    Select({CGXRange(2, 2, 2, 3)});
    ASSERT_TRUE(grid.CanCopy());
    ASSERT_TRUE(grid.Copy());
    // A tab stands between the cells, and each row ends in CR LF, the last one included.
    EXPECT_EQ(ClipboardText(), u"red\tplain\r\n");
    EXPECT_TRUE(ClipboardHas(StylesFormat()));

    // A single target cell gives only the top left corner: the block of one row by two columns
    // fills columns 4 and 5.
    Select({CGXRange(6, 4, 6, 4)});
    ASSERT_TRUE(grid.Paste());
    EXPECT_EQ(Block(6, 4, 6, 5), u"red|plain");
    EXPECT_EQ(Interior(6, 4), RGB(255, 0, 0)) << "the whole style came through the styles format";

    // Nothing is copied again. The clipboard still holds both formats, and the flags alone make
    // this paste pass over the styles.
    grid.m_nClipboardFlags = kClipboardText;
    Select({CGXRange(8, 4, 8, 4)});
    ASSERT_TRUE(grid.Paste());
    EXPECT_EQ(Block(8, 4, 8, 5), u"red|plain");
    EXPECT_NE(Interior(8, 4), RGB(255, 0, 0)) << "text only";
}

TEST_F(CutPasteTest, CopyWithoutASelectionTakesTheCurrentCell) {
    Set(3, 3, u"current");
    Set(3, 4, u"beside");
    ASSERT_TRUE(grid.SetCurrentCell(3, 3));
    // With the selection empty the current cell's control does the copying. Its text comes without
    // the line end that a selected range gets, and the neighbour in column 4 stays out.
    Select({});
    ASSERT_TRUE(grid.Copy());
    EXPECT_EQ(ClipboardText(), u"current");
    EXPECT_TRUE(grid.GetParam()->m_markedRanges.IsEmpty()) << "the control copied: no source for a direct paste";
}

TEST_F(CutPasteTest, WholeRowsCopyWithoutTheirHeadersUnlessTheFlagsSaySo) {
    Set(2, 1, u"a");
    Set(2, 2, u"b");
    // Two columns remain, so the whole of row 2 is exactly "a" and "b", without empty cells
    // trailing after them.
    grid.SetColCount(2);
    Select({CGXRange().SetRows(2, 2)});
    ASSERT_TRUE(grid.Copy());
    EXPECT_EQ(ClipboardText(), u"a\tb\r\n");
    grid.m_nClipboardFlags |= kClipboardColHeaders;
    ASSERT_TRUE(grid.Copy());
    EXPECT_EQ(ClipboardText(), u"2\ta\tb\r\n") << "the row header's number first";

    // With the same flag a paste into whole columns starts in the header row.
    grid.m_nClipboardFlags = kClipboardDefault | kClipboardColHeaders;
    Set(5, 1, u"h");
    Select({CGXRange(5, 1, 5, 1)});
    ASSERT_TRUE(grid.Copy());
    // The target names no rows. The flag makes the paste begin at row 0, so the single copied cell
    // lands at (0, 2) instead of (1, 2).
    Select({CGXRange().SetCols(2, 2)});
    ASSERT_TRUE(grid.Paste());
    EXPECT_EQ(Value(0, 2), u"h");
}

TEST_F(CutPasteTest, PasteIntoTwoRangesIsRefusedWithAMessage) {
    Set(2, 2, u"x");
    Select({CGXRange(2, 2, 2, 2)});
    ASSERT_TRUE(grid.Copy());
    Select({CGXRange(5, 5, 5, 5), CGXRange(7, 7, 7, 7)});
    EXPECT_FALSE(grid.Paste());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], u"Pasting is not possible for multi-area selections.");
    // The refusal leaves both targets as they were; the first is not filled before the second is
    // noticed.
    EXPECT_EQ(Value(5, 5), u"");
    EXPECT_EQ(Value(7, 7), u"");
}

TEST_F(CutPasteTest, CutCopiesAndClearsAsOneUndoStep) {
    Set(2, 2, u"a");
    Set(2, 3, u"b");
    ForgetHistory();
    Select({CGXRange(2, 2, 2, 3)});
    ASSERT_TRUE(grid.CanCut());
    ASSERT_TRUE(grid.Cut());
    EXPECT_EQ(ClipboardText(), u"a\tb\r\n");
    // Block puts "|" between columns and "/" between rows, so a lone "|" means two empty cells
    // side by side.
    EXPECT_EQ(Block(2, 2, 2, 3), u"|");
    EXPECT_EQ(LastUndoName(), u"Cut Data.");
    // Two cells were cleared but there is one entry, so the single Undo below brings both values
    // back.
    EXPECT_EQ(UndoList().GetCount(), 1);
    ASSERT_TRUE(grid.Undo());
    EXPECT_EQ(Block(2, 2, 2, 3), u"a|b");
}

// Without a selection the current cell's control cuts: the flags say whether its style goes with the value.
TEST_F(CutPasteTest, CuttingTheCurrentCellAloneFollowsTheClipboardFlags) {
    for (const bool styles : {true, false}) {
        const CGXStyle red = Coloured(u"red", RGB(255, 0, 0));
        // The pass before has cut the value, and perhaps the colour with it, so each pass stores
        // the red cell anew.
        grid.SetStyleRange(CGXRange(3, 3, 3, 3), &red);
        ASSERT_TRUE(grid.SetCurrentCell(3, 3));
        Select({});
        grid.m_nClipboardFlags = styles ? kClipboardDefault : kClipboardText;
        ASSERT_TRUE(grid.Cut());
        EXPECT_EQ(ClipboardText(), u"red");
        EXPECT_EQ(Value(3, 3), u"");
        // With the styles in the flags the whole style is cut and the red goes with the value.
        // With text alone only the value goes and the red stays.
        EXPECT_EQ(Interior(3, 3) == RGB(255, 0, 0), !styles) << (styles ? "styles" : "text only");
    }
}

TEST_F(CutPasteTest, AClipboardHeldOpenElsewhereRefusesCopyAndCut) {
    Set(2, 2, u"a");
    Select({CGXRange(2, 2, 2, 2)});
    // The test holds the clipboard open itself. It must close it again before the last Copy, which
    // shows that the refusals left nothing behind that blocks a later one.
    ASSERT_TRUE(::OpenClipboard(host.Host().GetSafeHwnd()));
    EXPECT_FALSE(grid.CanCopy());
    EXPECT_FALSE(grid.CanCut());
    EXPECT_FALSE(grid.Copy());
    ::CloseClipboard();
    EXPECT_TRUE(grid.Copy());
}

TEST_F(CutPasteTest, TextGoesToTheDesktopAndComesBackFromIt) {
    // The mirror stands for the desktop's clipboard. The test keeps its own share of it, to read
    // what Copy sent there and to put text in as another program would.
    auto desktop = std::make_shared<MemoryClipboardMirror>();
    ClipboardSetMirror(desktop);
    Set(2, 2, u"a");
    Set(3, 3, u"d");
    Select({CGXRange(2, 2, 3, 3)});
    ASSERT_TRUE(grid.Copy());
    EXPECT_EQ(desktop->DesktopText(), u"a\t\n\td\n") << "lines end in LF on the desktop";

    // This text is newer than the grid's own copy, so the paste must take "p" to "s" from the
    // desktop and not "a" and "d" from the formats put above.
    desktop->SetDesktopText(u"p\tq\nr\ts\n");
    Select({CGXRange(6, 6, 6, 6)});
    ASSERT_TRUE(grid.CanPaste());
    ASSERT_TRUE(grid.Paste());
    EXPECT_EQ(Block(6, 6, 7, 7), u"p|q/r|s");
    EXPECT_EQ(grid.GetRowCount(), 12u) << "no empty third row";
}

TEST_F(CutPasteTest, AStylesBlockOfMoreThan32767RowsIsRefused) {
    // The grid needs this many rows for the range below to lie within it; 40000 is well above
    // 32767, the largest signed 16-bit number.
    grid.SetRowCount(40000);
    CGXRangeList column;
    column.AddRange(new CGXRange(1, 2, 40000, 2));
    EXPECT_FALSE(grid.CopyStylesToClipboard(column));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], u"Range too big.");
    // A refused block leaves no styles format behind, so a later paste cannot come upon part of
    // it.
    EXPECT_FALSE(ClipboardHas(StylesFormat()));
}

TEST_F(CutPasteTest, ASizeDifferentFromTheTargetIsConfirmedOnlyWhenAsked) {
    Set(2, 2, u"a");
    Select({CGXRange(2, 2, 3, 3)});
    ASSERT_TRUE(grid.Copy());
    // The target is three by three and the block two by two. Without the confirm flag the paste
    // goes ahead and asks nothing.
    Select({CGXRange(6, 6, 8, 8)});
    ASSERT_TRUE(grid.Paste());
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Value(6, 6), u"a");

    grid.m_nClipboardFlags |= kClipboardConfirmSize;
    Select({CGXRange(9, 6, 11, 8)});
    // Cancelling must leave the target alone and the clipboard usable: the same paste goes through
    // below once the answer is IDOK.
    answer = IDCANCEL;
    EXPECT_FALSE(grid.Paste());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], u"Clipboard size is different from selected range");
    EXPECT_EQ(Value(9, 6), u"");
    answer = IDOK;
    EXPECT_TRUE(grid.Paste());
    EXPECT_EQ(Value(9, 6), u"a");

    // A target of the block's own size needs no confirming.
    boxes.clear();
    // Rows 12 to 13 and columns 6 to 7 make two by two, the size that was copied.
    Select({CGXRange(12, 6, 13, 7)});
    EXPECT_TRUE(grid.Paste());
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Value(12, 6), u"a");
}

TEST_F(CutPasteTest, AStylesArchiveThatDoesNotHoldItsCountedStylesPastesNothing) {
    // Two by two counted, one style written.
    CSharedFile file(GMEM_MOVEABLE | GMEM_ZEROINIT, 4096);
    {
        CArchive ar(&file, CArchive::store);
        ar << DWORD{2} << DWORD{2};
        // A CObArray does not delete its elements, so it may point at a style on the stack.
        CObArray one;
        CGXStyle style;
        style.SetValue(u"bad");
        one.Add(&style);
        ar.WriteObject(&one);
        // Close writes out what the archive still buffers. It has to come before Detach, or the
        // memory handed over could lack the end of the data.
        ar.Close();
    }
    // Emptying the clipboard first leaves the styles as its only format, so the paste has no text
    // to fall back on. Once set, the memory belongs to the clipboard, which is why the file
    // detaches it.
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    ::SetClipboardData(StylesFormat(), file.Detach());
    ::CloseClipboard();
    Select({CGXRange(2, 2, 2, 2)});
    EXPECT_FALSE(grid.Paste());
    // Not even the one style that could be read is stored: a block that comes up short is dropped
    // as a whole.
    EXPECT_EQ(Block(2, 2, 3, 3), u"|/|");
}

// ---- Direct copy and move

TEST_F(CutPasteTest, DirectMoveMarksOnCutAndMovesOnPaste) {
    grid.GetParam()->m_bDirectCutPaste = TRUE;
    Set(2, 2, u"a");
    Set(2, 3, u"b");
    ForgetHistory();
    Select({CGXRange(2, 2, 2, 3)});
    // With the direct switch on, Cut only marks the source ranges in the parameter object. The
    // Paste that follows does the moving, so both must work on the same parameter.
    ASSERT_TRUE(grid.Cut());
    EXPECT_EQ(Block(2, 2, 2, 3), u"a|b") << "nothing goes before the paste";
    EXPECT_TRUE(Grey(2, 2));
    EXPECT_FALSE(Grey(4, 4));

    Select({CGXRange(5, 5, 5, 5)});
    ASSERT_TRUE(grid.Paste());
    EXPECT_EQ(Block(2, 2, 2, 3), u"|");
    EXPECT_EQ(Block(5, 5, 5, 6), u"a|b");
    EXPECT_FALSE(Grey(2, 2));
    // The grey belongs to the marked source and is not part of the styles that move, so it does
    // not arrive at the target.
    EXPECT_FALSE(Grey(5, 5));
    EXPECT_TRUE(grid.GetParam()->m_markedRanges.IsEmpty()) << "a move forgets its source";
    // One Undo both empties the target and fills the source again, as the move is a single step.
    ASSERT_TRUE(grid.Undo());
    EXPECT_EQ(Block(2, 2, 2, 3), u"a|b");
    EXPECT_EQ(Block(5, 5, 5, 6), u"|");
}

TEST_F(CutPasteTest, ACopyBetweenCutAndPasteEndsTheMoveWithoutMovingAnything) {
    grid.GetParam()->m_bDirectCutPaste = TRUE;
    Set(2, 2, u"a");
    Select({CGXRange(2, 2, 2, 2)});
    ASSERT_TRUE(grid.Cut());
    ASSERT_TRUE(Grey(2, 2));
    // The test turns on only the direct cut, so this Copy ends the pending move at once and the
    // paste below goes through the clipboard.
    ASSERT_TRUE(grid.Copy());
    EXPECT_FALSE(Grey(2, 2));
    Select({CGXRange(5, 5, 5, 5)});
    ASSERT_TRUE(grid.Paste());
    EXPECT_EQ(Value(2, 2), u"a") << "pasted from the clipboard, not moved";
    EXPECT_EQ(Value(5, 5), u"a");
}

TEST_F(CutPasteTest, DirectCopyLaysSourceColumnsSideBySide) {
    grid.GetParam()->m_bDirectCopyPaste = TRUE;
    FillSourceColumns();
    // The areas share rows 1 to 3. The first is two columns wide and lands in columns 10 and 11,
    // so the second starts at 10 + 2 = 12; the gap between columns 3 and 7 is not kept.
    Select({CGXRange(1, 2, 3, 3), CGXRange(1, 7, 3, 7)});
    ASSERT_TRUE(grid.Copy());
    Select({CGXRange(5, 10, 5, 10)});
    ASSERT_TRUE(grid.Paste());
    EXPECT_EQ(Block(5, 10, 7, 12), u"B1|C1|G1/B2|C2|G2/B3|C3|G3");
    // The name tells which way was taken: "Copy" for the direct one, "Paste." for one through the
    // clipboard's formats.
    EXPECT_EQ(LastUndoName(), u"Copy") << "copied cell by cell, as one step";
    Select({CGXRange(9, 1, 9, 1)});
    ASSERT_TRUE(grid.Paste());
    EXPECT_EQ(Block(9, 1, 11, 3), u"B1|C1|G1/B2|C2|G2/B3|C3|G3") << "a copy can be pasted again";
    ASSERT_TRUE(grid.Undo());
    EXPECT_EQ(Block(9, 1, 11, 3), u"||/||/||");
}

TEST_F(CutPasteTest, DirectCopyPastesTheClipboardWhenItNamesAnotherParameter) {
    grid.GetParam()->m_bDirectCopyPaste = TRUE;
    FillSourceColumns();
    Select({CGXRange(1, 2, 3, 3), CGXRange(1, 7, 3, 7)});
    ASSERT_TRUE(grid.Copy());

    // Another grid with its own parameter copies with the switch on too: the clipboard names that one.
    EditingGrid other;
    GridHost otherHost(&other);
    other.Initialize();
    other.SetRowCount(5);
    other.SetColCount(5);
    other.GetParam()->m_bDirectCopyPaste = TRUE;
    other.SetValueRange(CGXRange(1, 1, 1, 1), u"other");
    other.GetParam()->m_selectedRanges.AddRange(new CGXRange(1, 1, 1, 1));
    ASSERT_TRUE(other.Copy());

    Select({CGXRange(5, 10, 5, 10)});
    // This grid made a direct copy of its own earlier. The clipboard names the other parameter by
    // now, so that older source must not be used.
    ASSERT_TRUE(grid.Paste());
    EXPECT_EQ(Value(5, 10), u"other") << "through the clipboard's formats";
    EXPECT_EQ(LastUndoName(), u"Paste.");
}

// A cell data object that refuses to move column 7.
class RefusingData : public CGXData {
public:
    BOOL MoveCells(const CGXRange* range, ROWCOL destRow, ROWCOL destCol, CObject** undoInfo, BOOL create,
                   int reserved) override {
        // Only moves that start at column 7 fail. A move back from columns 10 and 11 is passed on
        // to the base class, so the first block can still be returned.
        if (range && range->left == 7) {
            return FALSE;
        }
        return CGXData::MoveCells(range, destRow, destCol, undoInfo, create, reserved);
    }
};

TEST_F(CutPasteTest, ARefusedMoveFailsAndTakesAPasteOfSeveralBlocksBack) {
    auto* data = new RefusingData;
    // The cast picks the assignment of the base class, since the derived class's own hides it. The
    // contents are copied before SetData puts the new object in place of the old one.
    static_cast<CGXData&>(*data) = *grid.GetParam()->GetData();
    grid.GetParam()->SetData(data);
    grid.GetParam()->m_bDirectCutPaste = TRUE;
    FillSourceColumns();

    // One block: the refusal is reported, and nothing is recorded.
    EXPECT_FALSE(grid.MoveCellsTo(CGXRange(1, 7, 3, 7), 5, 10));
    EXPECT_EQ(LastUndoName(), u"(none)");

    Select({CGXRange(1, 2, 3, 3), CGXRange(1, 7, 3, 7)});
    ASSERT_TRUE(grid.Cut());
    Select({CGXRange(5, 10, 5, 10)});
    // Columns 2 and 3 have already moved to 10 and 11 when the block from column 7 is refused, so
    // the failed paste has something to take back.
    EXPECT_FALSE(grid.Paste());
    EXPECT_EQ(Block(1, 2, 3, 3), u"B1|C1/B2|C2/B3|C3") << "the block moved first came back";
    EXPECT_EQ(Block(5, 10, 7, 12), u"||/||/||");
    EXPECT_EQ(LastUndoName(), u"(none)");
    EXPECT_EQ(grid.GetParam()->m_bLockUpdate, FALSE);
    EXPECT_FALSE(Grey(1, 2)) << "the pending cut ended";
}

// A cell data object that runs out of memory moving column 7.
class ExhaustedData : public CGXData {
public:
    BOOL MoveCells(const CGXRange* range, ROWCOL destRow, ROWCOL destCol, CObject** undoInfo, BOOL create,
                   int reserved) override {
        if (range && range->left == 7) {
            // Thrown when the first block has already moved, this leaves through the open
            // transaction instead of returning FALSE, so the paste has to catch it and clean up.
            AfxThrowMemoryException();
        }
        return CGXData::MoveCells(range, destRow, destCol, undoInfo, create, reserved);
    }
};

TEST_F(CutPasteTest, AnExceptionInADirectPasteSaysSoAndLeavesNothingOpen) {
    auto* data = new ExhaustedData;
    static_cast<CGXData&>(*data) = *grid.GetParam()->GetData();
    grid.GetParam()->SetData(data);
    grid.GetParam()->m_bDirectCutPaste = TRUE;
    FillSourceColumns();
    Select({CGXRange(1, 2, 3, 3), CGXRange(1, 7, 3, 7)});
    ASSERT_TRUE(grid.Cut());
    Select({CGXRange(5, 10, 5, 10)});
    EXPECT_FALSE(grid.Paste());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], u"Range too big.");
    EXPECT_EQ(Block(1, 2, 3, 3), u"B1|C1/B2|C2/B3|C3") << "the transaction was rolled back";
    EXPECT_EQ(grid.GetParam()->m_nTransactionLevel, 0) << "and closed";
    EXPECT_FALSE(grid.GetParam()->m_bLockUpdate);
    // The grid goes on: the next change is a step of its own.
    Set(9, 9, u"after");
    // The count is exactly one: the paste that was rolled back left no entry, and the new change
    // did not end up inside an unfinished transaction.
    EXPECT_EQ(UndoList().GetCount(), 1);
}

} // namespace
} // namespace gridtest
